#pragma once

#include <QDBusAbstractAdaptor>
#include <QStringList>

class c_mpris_service;

// The desktop's view of the program as a whole: its name, and raising or ending it.
class c_mpris_root_adaptor : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
  Q_PROPERTY(bool CanQuit READ can_quit)
  Q_PROPERTY(bool CanRaise READ can_raise)
  Q_PROPERTY(bool HasTrackList READ has_track_list)
  Q_PROPERTY(QString Identity READ identity)
  Q_PROPERTY(QString DesktopEntry READ desktop_entry)
  Q_PROPERTY(QStringList SupportedUriSchemes READ supported_uri_schemes)
  Q_PROPERTY(QStringList SupportedMimeTypes READ supported_mime_types)

 public:
  explicit c_mpris_root_adaptor(c_mpris_service& service);

  bool can_quit() const { return true; }
  bool can_raise() const { return true; }
  bool has_track_list() const { return false; }
  QString identity() const { return QStringLiteral("Morvane"); }
  QString desktop_entry() const { return QStringLiteral("morvane"); }
  QStringList supported_uri_schemes() const { return {}; }
  QStringList supported_mime_types() const { return {}; }

 public slots:
  void Raise();
  void Quit();

 private:
  c_mpris_service& service_;
};

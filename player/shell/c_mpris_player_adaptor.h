#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>
#include <QVariantMap>

class c_mpris_service;

// The desktop's media controls: the transport commands, the state and the track.
class c_mpris_player_adaptor : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
  Q_PROPERTY(QString PlaybackStatus READ playback_status)
  Q_PROPERTY(double Rate READ rate WRITE set_rate)
  Q_PROPERTY(double MinimumRate READ rate)
  Q_PROPERTY(double MaximumRate READ rate)
  Q_PROPERTY(QVariantMap Metadata READ metadata)
  Q_PROPERTY(double Volume READ volume WRITE set_volume)
  Q_PROPERTY(qlonglong Position READ position)
  Q_PROPERTY(bool CanGoNext READ can_control)
  Q_PROPERTY(bool CanGoPrevious READ can_control)
  Q_PROPERTY(bool CanPlay READ can_control)
  Q_PROPERTY(bool CanPause READ can_control)
  Q_PROPERTY(bool CanSeek READ can_seek)
  Q_PROPERTY(bool CanControl READ can_control)

 public:
  explicit c_mpris_player_adaptor(c_mpris_service& service);

  QString playback_status() const;
  double rate() const { return 1.0; }
  // The rate is fixed; a request to change it is ignored.
  void set_rate(double) {}
  QVariantMap metadata() const;
  double volume() const;
  void set_volume(double volume);
  qlonglong position() const;
  bool can_control() const { return true; }
  bool can_seek() const { return false; }

 public slots:
  void PlayPause();
  void Play();
  void Pause();
  void Stop();
  void Next();
  void Previous();
  // Seeking is not offered (CanSeek is false); these do nothing.
  void Seek(qlonglong offset);
  void SetPosition(const QDBusObjectPath& track, qlonglong position);
  void OpenUri(const QString& uri);

 signals:
  void Seeked(qlonglong position);

 private:
  c_mpris_service& service_;
};

#pragma once

#include <QString>
#include <QUrl>
#include <functional>
#include <string>

class QWidget;
class i_page_bridge_host;

// A browser view as the rest of the player sees it. The browser engine is a library of
// its own that is loaded only once the main window is on screen, so nothing outside
// the browser folder names the engine's classes.
//
// Threads: interface thread only.
class i_html_view {
 public:
  virtual ~i_html_view() = default;

  // The view itself, owned by the parent it was made for.
  virtual QWidget* widget() = 0;
  // Where the page bridge's calls go; without a host they do nothing.
  virtual void set_host(i_page_bridge_host* host) = 0;
  // A full address, or one relative to the page shown.
  virtual void navigate(const std::string& address) = 0;
  // The address of the page shown (empty before the first load).
  virtual QUrl address() const = 0;
  virtual void run_script(const QString& script) = 0;
  // Called at the end of every load, with whether it succeeded.
  virtual void when_loaded(std::function<void(bool)> done) = 0;
  // A discarded page gives up its renderer; brought back, it loads the address it had.
  virtual void set_discarded(bool discarded) = 0;
};

// What the browser library exports: a new view, a child of parent.
using html_view_factory = i_html_view* (*)(QWidget* parent);
inline constexpr const char* html_view_factory_name = "morvane_create_html_view";

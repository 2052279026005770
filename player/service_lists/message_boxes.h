#pragma once

#include <string>

class QWidget;

// The modal boxes of the service list dialogs and the download (the stop box is
// c_error_box). Title "morvane", texts shown as written.
namespace message_boxes {

// Question icon, OK and Cancel: true for OK.
bool ask_ok_cancel(QWidget* parent, const std::string& text);
// Information icon, OK.
void inform(QWidget* parent, const std::string& text);
// Exclamation icon, OK.
void warn(QWidget* parent, const std::string& text);

}  // namespace message_boxes

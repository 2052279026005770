#pragma once

#include <string>

// The session parameters of the signed-in user, as the main window keeps them.
class i_service_session {
 public:
  virtual ~i_service_session() = default;
  virtual std::string user_id() const = 0;
  virtual std::string login_uuid() const = 0;
};

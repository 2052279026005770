#include "shell/c_mpris_root_adaptor.h"

#include "shell/c_mpris_service.h"

c_mpris_root_adaptor::c_mpris_root_adaptor(c_mpris_service& service)
    : QDBusAbstractAdaptor(&service), service_(service) {}

void c_mpris_root_adaptor::Raise() {
  service_.raise();
}

void c_mpris_root_adaptor::Quit() {
  service_.quit();
}

#include "shell/c_mpris_player_adaptor.h"

#include "shell/c_mpris_service.h"

c_mpris_player_adaptor::c_mpris_player_adaptor(c_mpris_service& service)
    : QDBusAbstractAdaptor(&service), service_(service) {}

QString c_mpris_player_adaptor::playback_status() const {
  return service_.playback_status();
}

QVariantMap c_mpris_player_adaptor::metadata() const {
  return service_.metadata();
}

double c_mpris_player_adaptor::volume() const {
  return service_.volume();
}

void c_mpris_player_adaptor::set_volume(double volume) {
  service_.set_volume(volume);
}

qlonglong c_mpris_player_adaptor::position() const {
  return service_.position();
}

void c_mpris_player_adaptor::PlayPause() {
  service_.play_pause();
}

void c_mpris_player_adaptor::Play() {
  service_.play();
}

void c_mpris_player_adaptor::Pause() {
  service_.pause();
}

void c_mpris_player_adaptor::Stop() {
  service_.pause();
}

void c_mpris_player_adaptor::Next() {
  service_.next();
}

void c_mpris_player_adaptor::Previous() {
  service_.previous();
}

void c_mpris_player_adaptor::Seek(qlonglong) {}

void c_mpris_player_adaptor::SetPosition(const QDBusObjectPath&, qlonglong) {}

void c_mpris_player_adaptor::OpenUri(const QString&) {}

#pragma once

#include <QString>
#include <QStringList>

// The two scripts that give a page its window.external, installed at document creation
// in every frame. The page's own world gets an object with exactly the six on_dispatch_
// methods; each call goes as a DOM event to the isolated world, which alone holds the
// channel to the program, so the page never sees the channel or anything else on it.
// Calls made before the channel is up wait in order and are delivered once it is.
// Frames whose origin is not in `origins` get neither script.

// For the page's own world.
QString page_external_script(const QStringList& origins);
// For the isolated world: the channel's client library followed by the relay.
QString page_bridge_relay_script(const QStringList& origins);

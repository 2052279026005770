// Forwards the calls of the extension's own content scripts to the native host
// "tessaly.core" over one connection, kept open so the host (and its hand-offs) live
// on between calls. A lost connection is made again at the next call.
'use strict';
const CALLS = ['core_about', 'core_play_one_music', 'core_play_all_music'];
let host = null;
let nextId = 1;

function connectHost() {
  const port = chrome.runtime.connectNative('tessaly.core');
  port.onMessage.addListener((reply) => {
    if (reply.error) console.warn('tessaly host:', reply.error);
  });
  port.onDisconnect.addListener(() => {
    const reason = chrome.runtime.lastError;
    if (reason) console.warn('tessaly host gone:', reason.message);
    if (host === port) host = null;
  });
  return port;
}

chrome.runtime.onMessage.addListener((message, sender) => {
  if (sender.id !== chrome.runtime.id || !sender.tab) return;
  if (!message || !CALLS.includes(message.call)) return;
  if (message.text !== null && typeof message.text !== 'string') return;
  host = host || connectHost();
  host.postMessage({id: nextId++, call: message.call, text: message.text});
});

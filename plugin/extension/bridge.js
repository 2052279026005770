// The extension's content script: takes the message port that its own page-world
// script offers (the first one, which comes before any page script has run) and passes
// calls arriving on it to the service worker. Nothing else the page posts is listened
// to.
(() => {
  'use strict';
  const CALLS = ['core_about', 'core_play_one_music', 'core_play_all_music'];
  let port = null;
  const onConnect = (event) => {
    if (port || event.source !== window || !event.data ||
        event.data.tessaly_bridge !== 'connect' || event.ports.length !== 1) {
      return;
    }
    window.removeEventListener('message', onConnect, true);
    port = event.ports[0];
    port.onmessage = ({data}) => {
      if (!data || !CALLS.includes(data.call)) return;
      if (data.text !== null && typeof data.text !== 'string') return;
      chrome.runtime.sendMessage({call: data.call, text: data.text});
    };
  };
  window.addEventListener('message', onConnect, true);
})();

// Runs in the page's own world before the page's scripts: gives old pages the control
// the ways they asked for it, `new ActiveXObject("tessaly.core")` (or
// "tessaly.core.1") and <object classid="clsid:DC1D8B97-...">. Calls leave through a
// private message channel whose other end only the extension's bridge holds.
(() => {
  'use strict';
  const CLASS_ID = 'dc1d8b97-bc6b-4707-8570-3e8c07a478bf';
  const PROG_IDS = ['tessaly.core', 'tessaly.core.1'];
  const channel = new MessageChannel();
  window.postMessage({tessaly_bridge: 'connect'}, '*', [channel.port2]);

  const call = (name, text) => {
    channel.port1.postMessage({call: name, text: text == null ? null : String(text)});
  };
  const members = {
    core_about: {value() { call('core_about'); }},
    core_play_one_music: {value(text) { call('core_play_one_music', text); }},
    core_play_all_music: {value(text) { call('core_play_all_music', text); }},
    core_current_version: {get() { return 1; }},
  };

  const ActiveXObject = function (progId) {
    if (!new.target) throw new TypeError("ActiveXObject must be called with 'new'");
    if (!PROG_IDS.includes(String(progId).toLowerCase())) {
      throw new Error("Automation server can't create object");
    }
    Object.defineProperties(this, members);
  };
  Object.defineProperty(window, 'ActiveXObject', {value: ActiveXObject, configurable: true});

  const isCore = (node) => node instanceof HTMLObjectElement &&
      (node.getAttribute('classid') || '').toLowerCase().replace(/[{}]/g, '') ===
          'clsid:' + CLASS_ID;
  const equip = (node) => {
    if (isCore(node) && !Object.prototype.hasOwnProperty.call(node, 'core_play_one_music')) {
      Object.defineProperties(node, members);
    }
  };
  const equipTree = (node) => {
    if (!(node instanceof Element)) return;
    equip(node);
    node.querySelectorAll('object').forEach(equip);
  };
  new MutationObserver((records) => {
    for (const record of records) {
      if (record.type === 'attributes') equip(record.target);
      record.addedNodes.forEach(equipTree);
    }
  }).observe(document, {childList: true, subtree: true, attributes: true,
                        attributeFilter: ['classid']});
  equipTree(document.documentElement);
})();

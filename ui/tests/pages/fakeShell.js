// Injected into every page before its scripts: a stand-in for the desktop
// shell's bridge that forwards each message to the test host (Node) and lets
// the host deliver events, as the real shell does.
(() => {
  const kind = new URLSearchParams(location.search).get('window');
  const label = kind ? `kivo-popout-${kind}` : 'main';
  const listeners = new Map();
  window.__KIVO__ = {
    label,
    apiBaseUrl: window.__kivoTestApiBaseUrl,
    listen(event, callback) {
      if (!listeners.has(event)) listeners.set(event, new Set());
      listeners.get(event).add(callback);
      return () => listeners.get(event)?.delete(callback);
    },
    dispatch(event, payload) {
      for (const callback of [...(listeners.get(event) ?? [])]) callback(payload);
    },
  };
  window.webkit = {
    messageHandlers: {
      kivo: {
        postMessage: async (message) => {
          const reply = await window.__kivoHost(label, JSON.parse(JSON.stringify(message)));
          if (reply && reply.error !== undefined) throw reply.error;
          return reply ? reply.value : null;
        },
      },
    },
  };
})();

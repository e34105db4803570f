// Loads the game: the manifest, then the program and the resources with one progress bar, then
// starts it with the page's query string as its command line (?seed=7&fixed-dt -> --seed=7 --fixed-dt).
// window.orvane tells how far it got: phase 'loading', 'starting', 'running', 'ended' or 'failed'.
(function() {
  'use strict';
  var cover = document.getElementById('cover');
  var fill = document.getElementById('fill');
  var statusLine = document.getElementById('status');
  var state = window.orvane = {phase: 'loading', loaded: 0, total: 0, firstFrameMs: null, exitStatus: null,
                               message: '', startedAt: performance.now()};

  function show(text) { statusLine.textContent = text; }
  function progress(share) { fill.style.width = Math.round(Math.max(0, Math.min(1, share)) * 100) + '%'; }
  function failed(message) {
    if (state.phase === 'failed') return;
    state.phase = 'failed';
    state.message = message;
    cover.classList.remove('gone');
    cover.classList.add('failed');
    show(message);
  }

  var args = [];
  new URLSearchParams(location.search).forEach(function(value, key) {
    args.push(value === '' ? '--' + key : '--' + key + '=' + value);
  });

  // One download with its progress; resolves to an ArrayBuffer.
  function download(url, name) {
    return fetch(url).then(function(response) {
      if (!response.ok) throw new Error('cannot load ' + name + ' (' + response.status + ')');
      if (!response.body || !response.body.getReader) {
        return response.arrayBuffer().then(function(b) { state.loaded += b.byteLength; tick(); return b; });
      }
      var reader = response.body.getReader(), parts = [], length = 0;
      function pump() {
        return reader.read().then(function(r) {
          if (r.done) {
            var all = new Uint8Array(length), at = 0;
            parts.forEach(function(p) { all.set(p, at); at += p.length; });
            return all.buffer;
          }
          parts.push(r.value);
          length += r.value.length;
          state.loaded += r.value.length;
          tick();
          return pump();
        });
      }
      return pump();
    });
  }
  function tick() {
    // Downloads fill 90% of the bar; the rest is the start-up up to the first picture.
    progress(state.total ? 0.9 * state.loaded / state.total : 0);
    show('Loading… ' + (state.loaded / 1048576).toFixed(1) + ' / ' + (state.total / 1048576).toFixed(1) + ' MB');
  }
  function script(url) {
    return new Promise(function(resolve, reject) {
      var s = document.createElement('script');
      s.src = url;
      s.onload = resolve;
      s.onerror = function() { reject(new Error('cannot load ' + url)); };
      document.body.appendChild(s);
    });
  }

  window.addEventListener('error', function(e) { failed('The game stopped: ' + (e.message || 'an error')); });
  window.addEventListener('unhandledrejection', function(e) {
    failed('The game stopped: ' + (e.reason && e.reason.message ? e.reason.message : e.reason));
  });
  if (!window.WebAssembly) { failed('This browser cannot run the game (no WebAssembly).'); return; }
  // A driver reset takes the drawing context and every texture with it; the game cannot rebuild them.
  document.getElementById('canvas').addEventListener('webglcontextlost', function() {
    failed('The graphics were lost (the browser reset them). Reload the page to go on; your progress is saved.');
  });

  fetch('orvane-files.json', {cache: 'no-cache'}).then(function(r) {
    if (!r.ok) throw new Error('cannot load the game (orvane-files.json: ' + r.status + ')');
    return r.json();
  }).then(function(manifest) {
    var v = '?v=' + manifest.version;
    state.total = manifest.files['orvane.wasm'] + manifest.files['orvane.data'];
    return Promise.all([download('orvane.wasm' + v, 'the program'), download('orvane.data' + v, 'the resources')])
      .then(function(got) {
        state.phase = 'starting';
        progress(0.92);
        show('Starting…');
        var data = got[1];
        window.Module = {
          arguments: args,
          canvas: document.getElementById('canvas'),
          wasmBinary: got[0],
          getPreloadedPackage: function() { var d = data; data = null; return d; },
          locateFile: function(path) { return path + v; },
          print: function(text) { console.log(text); },
          printErr: function(text) { console.warn(text); },
          onAbort: function(what) { failed('The game stopped: ' + what); },
          onOrvaneEvent: function(kind, status, text) {
            if (kind === 'first-frame') {
              state.phase = 'running';
              // From the start of the page's navigation, as the browser's own timings count.
              state.firstFrameMs = performance.now();
              progress(1);
              cover.classList.add('gone');
              document.getElementById('canvas').focus();
            } else if (kind === 'exit') {
              state.exitStatus = status;
              state.message = text;
              if (status === 0) state.phase = 'ended';
              else failed(text);
            }
          },
        };
        return script('orvane.data.js' + v).then(function() { return script('orvane.js' + v); });
      });
  }).catch(function(e) { failed(e.message || String(e)); });
})();

// The browser side of WebHttpClient.cpp: one fetch() per request, its answer handed back to
// e2dHttpDone. Requests still out when the client goes are aborted and never answer.
mergeInto(LibraryManager.library, {
  $E2DHTTP: {controllers: {}},

  e2d_http_send__deps: ['$E2DHTTP'],
  e2d_http_send: function(id, post, urlPtr, headersPtr, bodyPtr, bodyLength, timeoutMs, cap) {
    var url = UTF8ToString(urlPtr);
    var headers = new Headers();
    UTF8ToString(headersPtr).split('\n').forEach(function(line) {
      var colon = line.indexOf(':');
      if (colon <= 0) return;
      // A header the browser keeps for itself (User-Agent, Host, ...) is left out, not an error.
      try { headers.append(line.slice(0, colon).trim(), line.slice(colon + 1).trim()); } catch (e) {}
    });
    var body = post ? HEAPU8.slice(bodyPtr, bodyPtr + bodyLength) : undefined;
    var controller = typeof AbortController === 'function' ? new AbortController() : null;
    E2DHTTP.controllers[id] = controller || true;
    var timedOut = false;
    var timer = timeoutMs > 0 ? setTimeout(function() {
      timedOut = true;
      if (controller) controller.abort();
    }, timeoutMs) : 0;
    function done(status, ok, bytes, error) {
      if (timer) clearTimeout(timer);
      if (!E2DHTTP.controllers[id]) return;  // abandoned
      delete E2DHTTP.controllers[id];
      var length = bytes ? bytes.length : 0;
      var ptr = _malloc(Math.max(1, length));
      if (length) HEAPU8.set(bytes, ptr);
      var errorLength = lengthBytesUTF8(error) + 1;
      var errorPtr = _malloc(errorLength);
      stringToUTF8(error, errorPtr, errorLength);
      Module['_e2dHttpDone'](id, status, ok ? 1 : 0, ptr, length, errorPtr);
      _free(ptr);
      _free(errorPtr);
    }
    fetch(url, {method: post ? 'POST' : 'GET', headers: headers, body: body, redirect: 'follow',
                credentials: 'omit', signal: controller ? controller.signal : undefined})
      .then(function(response) {
        var declared = +(response.headers.get('Content-Length') || 0);
        if (declared > cap) {
          if (controller) controller.abort();
          done(response.status, false, null, 'answer longer than ' + cap + ' bytes');
          return;
        }
        if (!response.body || !response.body.getReader) {
          return response.arrayBuffer().then(function(b) {
            if (b.byteLength > cap) done(response.status, false, null, 'answer longer than ' + cap + ' bytes');
            else done(response.status, true, new Uint8Array(b), '');
          });
        }
        var reader = response.body.getReader(), parts = [], length = 0;
        function pump() {
          return reader.read().then(function(r) {
            if (r.done) {
              var all = new Uint8Array(length), at = 0;
              parts.forEach(function(p) { all.set(p, at); at += p.length; });
              done(response.status, true, all, '');
              return;
            }
            length += r.value.length;
            if (length > cap) {
              if (controller) controller.abort();
              done(response.status, false, null, 'answer longer than ' + cap + ' bytes');
              return;
            }
            parts.push(r.value);
            return pump();
          });
        }
        return pump();
      })
      .catch(function(e) {
        done(0, false, null, timedOut ? 'timed out after ' + timeoutMs + ' ms'
                                      : 'no answer (' + (e && e.message ? e.message : e) + ')');
      });
  },

  e2d_http_abandon_all__deps: ['$E2DHTTP'],
  e2d_http_abandon_all: function() {
    Object.keys(E2DHTTP.controllers).forEach(function(id) {
      var c = E2DHTTP.controllers[id];
      delete E2DHTTP.controllers[id];
      if (c && c.abort) c.abort();
    });
  },
});

// Page side of the browser host: the system services, the log and the page's hooks (see WebRunner.h).
mergeInto(LibraryManager.library, {
  orvane_host_language: function(out, size) { stringToUTF8(navigator.language || '', out, size); },
  orvane_host_online: function() { return navigator.onLine === false ? 0 : 1; },
  // Only web pages and the mail composer, in a new tab that cannot reach back into this one.
  orvane_host_open: function(url) {
    var u = UTF8ToString(url);
    if (!/^https?:\/\/[^\s]+$/i.test(u) && !/^mailto:[^\s]+$/i.test(u)) return 0;
    // With noopener the browser gives no window back, so a blocked one cannot be told apart.
    window.open(u, '_blank', 'noopener');
    return 1;
  },
  orvane_host_random_hex: function(out, bytes) {
    var a = new Uint8Array(bytes);
    (window.crypto || window.msCrypto).getRandomValues(a);
    var s = '';
    for (var i = 0; i < a.length; ++i) s += (a[i] < 16 ? '0' : '') + a[i].toString(16);
    stringToUTF8(s, out, bytes * 2 + 1);
  },
  // The engine log into the console, each level in its own channel.
  orvane_host_log: function(level, line) {
    var text = UTF8ToString(line);
    if (level >= 3) console.error(text);
    else if (level == 2) console.warn(text);
    else console.log(text);
  },
  // Tells the page what the game does: 'first-frame', 'exit' (status and reason), 'error' (reason).
  orvane_host_event: function(kind, status, text) {
    var k = UTF8ToString(kind), t = UTF8ToString(text);
    if (Module['onOrvaneEvent']) Module['onOrvaneEvent'](k, status, t);
  },
});

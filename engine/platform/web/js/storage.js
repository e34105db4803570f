// The writable folder of the browser build kept in IndexedDB (see WebFileSystem.h).
// State lives on Module.e2dStorage so that the page and its tests can watch it.
mergeInto(LibraryManager.library, {
  e2d_storage_mount__deps: ['$FS', '$IDBFS', '$PATH_FS'],
  e2d_storage_mount: function(folderName) {
    var folder = UTF8ToString(folderName);
    while (folder.length > 1 && folder.charAt(folder.length - 1) === '/') folder = folder.slice(0, -1);
    var state = {folder: folder, loaded: false, dirty: false, scheduled: false, syncing: false,
                 copies: 0, error: '', warned: false};
    Module['e2dStorage'] = state;
    try { FS.mkdirTree(folder); } catch (e) {}
    FS.mount(IDBFS, {}, folder);

    function under(p) { return typeof p === 'string' && (p === folder || p.indexOf(folder + '/') === 0); }
    function pathOf(x) {
      try {
        if (typeof x === 'string') return PATH_FS.resolve(x);
        if (typeof x === 'number') x = FS.getStream(x);
        if (x && typeof x.path === 'string') return x.path;
        if (x && x.mount) return FS.getPath(x);
      } catch (e) {}
      return '';
    }
    function describe(err) { return String(err && err.message ? err.message : err); }
    state.copy = function() {
      state.scheduled = false;
      if (!state.loaded || !state.dirty || state.syncing) return;
      state.dirty = false;
      state.syncing = true;
      FS.syncfs(false, function(err) {
        state.syncing = false;
        state.copies++;
        if (err) {
          state.error = describe(err);
          if (!state.warned) console.warn('storage: cannot write to IndexedDB: ' + state.error);
          state.warned = true;
        }
        if (state.dirty) state.schedule();
      });
    };
    state.schedule = function() {
      state.dirty = true;
      if (state.scheduled || state.syncing || !state.loaded) return;
      state.scheduled = true;
      // After the frame that made the change, in one transaction with the other changes of that frame.
      setTimeout(state.copy, 0);
    };
    // Every change of the file system passes one of these; the number says how many leading
    // arguments name a path (or a stream or node that has one).
    var changes = {write: 1, truncate: 1, ftruncate: 1, mknod: 1, mkdir: 1, unlink: 1, rmdir: 1,
                   rename: 2, symlink: 2, chmod: 1, utime: 1};
    Object.keys(changes).forEach(function(name) {
      var original = FS[name];
      if (typeof original !== 'function') return;
      FS[name] = function() {
        var result = original.apply(this, arguments);
        for (var i = 0; i < changes[name] && i < arguments.length; ++i) {
          if (under(pathOf(arguments[i]))) { state.schedule(); break; }
        }
        return result;
      };
    });
    function leave() { if (state.dirty || state.scheduled) state.copy(); }
    document.addEventListener('visibilitychange', function() { if (document.hidden) leave(); });
    window.addEventListener('pagehide', leave);

    FS.syncfs(true, function(err) {
      state.loaded = true;
      if (state.dirty) state.schedule();
      if (err) state.error = describe(err);
      ccall('e2dWebFileSystemReady', null, ['number', 'string'], [err ? 0 : 1, err ? state.error : '']);
    });
  },

  e2d_storage_flushed: function() {
    var s = Module['e2dStorage'];
    return !s || (s.loaded && !s.dirty && !s.scheduled && !s.syncing) ? 1 : 0;
  },

  e2d_storage_flush: function() {
    var s = Module['e2dStorage'];
    if (s && s.dirty && !s.syncing) s.copy();
  },
});

// Web Audio output of WebAudio.cpp: decoded sounds as AudioBuffers, voices playing them, music
// streams fed chunk by chunk. State lives on Module.e2dAudio so that the page and its tests can see it.
mergeInto(LibraryManager.library, {
  $E2DAUDIO: {
    state: null,
    channelData: function(ptr, channels, frames, c) {
      return HEAPF32.subarray((ptr >> 2) + c * frames, (ptr >> 2) + (c + 1) * frames);
    },
    makeBuffer: function(channels, frames, rate, ptr) {
      var s = E2DAUDIO.state;
      var buffer = s.context.createBuffer(channels, Math.max(1, frames), rate);
      for (var c = 0; c < channels; ++c) buffer.getChannelData(c).set(E2DAUDIO.channelData(ptr, channels, frames, c));
      return buffer;
    },
    // The AudioBuffer of a sound, made from its samples the first time it plays.
    soundBuffer: function(id) {
      var s = E2DAUDIO.state;
      if (!s.sounds[id] && s.pcm[id]) {
        var p = s.pcm[id];
        var buffer = s.context.createBuffer(p.channels, p.frames, p.rate);
        for (var c = 0; c < p.channels; ++c) buffer.getChannelData(c).set(p.blocks[c]);
        s.sounds[id] = buffer;
        delete s.pcm[id];
      }
      return s.sounds[id] || null;
    },
    startVoice: function(id, voice, offset) {
      var s = E2DAUDIO.state;
      var source = s.context.createBufferSource();
      source.buffer = voice.buffer;
      source.loop = voice.loop;
      source.connect(s.gains[0]);
      source.onended = function() {
        if (s.voices[id] && s.voices[id].source === source) delete s.voices[id];
      };
      voice.source = source;
      voice.startedAt = s.context.currentTime - offset;
      source.start(0, offset);
    },
  },

  e2d_audio_init__deps: ['$E2DAUDIO'],
  e2d_audio_init: function() {
    if (E2DAUDIO.state) return 1;
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return 0;
    // The context is made by the first tap, click or key: browsers let a page sound only from a user
    // gesture (and warn about a context made before one). Until then sounds wait as samples.
    var s = E2DAUDIO.state = Module['e2dAudio'] = {
      context: null, gains: null, volumes: [1, 1], pcm: {}, sounds: {}, voices: {}, streams: {},
      effectsPaused: false, hiddenSuspend: false, failed: false,
    };
    // Browsers differ in which events count as a gesture (a touch counts only when it ends), so every
    // one of these tries until the output runs.
    var events = ['pointerdown', 'pointerup', 'touchend', 'mousedown', 'keydown', 'click'];
    var unlock = function() {
      if (s.failed || document.hidden) return;
      if (!s.context) {
        try {
          s.context = new Context();
        } catch (e) {
          s.failed = true;
          console.warn('audio: the browser refused to make a sound output: ' + e);
          return;
        }
        s.gains = [s.context.createGain(), s.context.createGain()];
        s.gains.forEach(function(g, i) { g.gain.value = s.volumes[i]; g.connect(s.context.destination); });
      }
      if (s.context.state === 'running') {
        events.forEach(function(name) { document.removeEventListener(name, unlock, true); });
      } else {
        s.context.resume().then(function() {
          if (s.context.state === 'running') {
            events.forEach(function(name) { document.removeEventListener(name, unlock, true); });
          }
        }, function() {});
      }
    };
    events.forEach(function(name) { document.addEventListener(name, unlock, true); });
    // A hidden page is silent; it sounds again, from where it was, when shown.
    document.addEventListener('visibilitychange', function() {
      var context = s.context;
      if (!context) return;
      if (document.hidden) {
        if (context.state === 'running') { s.hiddenSuspend = true; context.suspend(); }
      } else if (s.hiddenSuspend) {
        s.hiddenSuspend = false;
        context.resume();
      }
    });
    return 1;
  },

  e2d_audio_running: function() {
    var s = E2DAUDIO.state;
    return s && s.context && s.context.state === 'running' ? 1 : 0;
  },

  e2d_audio_sound_create: function(id, channels, frames, rate, ptr) {
    var s = E2DAUDIO.state;
    if (!s) return 0;
    var blocks = [];
    for (var c = 0; c < channels; ++c) blocks.push(E2DAUDIO.channelData(ptr, channels, frames, c).slice());
    s.pcm[id] = {channels: channels, frames: Math.max(1, frames), rate: rate, blocks: blocks};
    return 1;
  },

  e2d_audio_sound_remove: function(id) {
    var s = E2DAUDIO.state;
    if (!s) return;
    Object.keys(s.voices).forEach(function(v) {
      var voice = s.voices[v];
      if (voice.sound === id) { if (voice.source) voice.source.stop(); delete s.voices[v]; }
    });
    delete s.sounds[id];
    delete s.pcm[id];
  },

  e2d_audio_voice_play: function(voiceId, soundId, loop) {
    var s = E2DAUDIO.state;
    // A sound started before audio may run (no gesture yet) or while it is suspended is dropped:
    // it would otherwise burst out with every other one at the next gesture.
    if (!s || !s.context || s.context.state !== 'running') return 0;
    var buffer = E2DAUDIO.soundBuffer(soundId);
    if (!buffer) return 0;
    var voice = {sound: soundId, buffer: buffer, loop: !!loop, source: null, startedAt: 0, pausedAt: -1};
    s.voices[voiceId] = voice;
    if (s.effectsPaused) { voice.pausedAt = 0; return 1; }
    E2DAUDIO.startVoice(voiceId, voice, 0);
    return 1;
  },

  e2d_audio_voice_stop: function(voiceId) {
    var s = E2DAUDIO.state;
    var voice = s && s.voices[voiceId];
    if (!voice) return;
    delete s.voices[voiceId];
    if (voice.source) voice.source.stop();
  },

  e2d_audio_voice_playing: function(voiceId) {
    var s = E2DAUDIO.state;
    return s && s.voices[voiceId] ? 1 : 0;
  },

  e2d_audio_effects_pause: function(paused) {
    var s = E2DAUDIO.state;
    if (!s || s.effectsPaused === !!paused) return;
    s.effectsPaused = !!paused;
    if (!s.context) return;
    var now = s.context.currentTime;
    Object.keys(s.voices).forEach(function(id) {
      var voice = s.voices[id];
      if (paused && voice.pausedAt < 0 && voice.source) {
        var at = now - voice.startedAt;
        var length = voice.buffer.duration;
        voice.pausedAt = voice.loop ? at % length : Math.min(at, length);
        var source = voice.source;
        voice.source = null;
        source.onended = null;
        source.stop();
      } else if (!paused && voice.pausedAt >= 0) {
        var offset = voice.pausedAt;
        voice.pausedAt = -1;
        if (offset >= voice.buffer.duration && !voice.loop) { delete s.voices[id]; return; }
        E2DAUDIO.startVoice(+id, voice, offset);
      }
    });
  },

  e2d_audio_volume: function(bus, volume) {
    var s = E2DAUDIO.state;
    if (!s) return;
    s.volumes[bus] = volume;
    if (s.gains) s.gains[bus].gain.value = volume;
  },

  e2d_audio_stream_open: function(id, channels, rate) {
    var s = E2DAUDIO.state;
    if (!s) return 0;
    s.streams[id] = {channels: channels, rate: rate, chunks: [], end: 0, scheduled: 0};
    return 1;
  },

  // Seconds of this stream already scheduled beyond what is being heard; without an output yet, as
  // good as endless, so that nothing is decoded before it can be heard.
  e2d_audio_stream_ahead: function(id) {
    var s = E2DAUDIO.state;
    var stream = s && s.streams[id];
    if (!stream) return 0;
    if (!s.context) return 1e9;
    return Math.max(0, stream.end - s.context.currentTime);
  },

  e2d_audio_stream_push: function(id, frames, position, ptr) {
    var s = E2DAUDIO.state;
    var stream = s && s.streams[id];
    if (!stream || frames <= 0 || !s.context) return;
    var buffer = E2DAUDIO.makeBuffer(stream.channels, frames, stream.rate, ptr);
    var source = s.context.createBufferSource();
    source.buffer = buffer;
    source.connect(s.gains[1]);
    // After what is queued; after a stall (nothing queued any more) a little ahead of now.
    var at = Math.max(stream.end, s.context.currentTime + 0.02);
    var chunk = {source: source, start: at, end: at + buffer.duration, position: position};
    source.onended = function() {
      var i = stream.chunks.indexOf(chunk);
      if (i >= 0) stream.chunks.splice(i, 1);
    };
    source.start(at);
    stream.chunks.push(chunk);
    stream.end = chunk.end;
    stream.scheduled++;
  },

  // Drops what is scheduled; returns the track position (in frames) being heard now, or -1.
  e2d_audio_stream_clear: function(id) {
    var s = E2DAUDIO.state;
    var stream = s && s.streams[id];
    if (!stream) return -1;
    if (!s.context) return -1;
    var now = s.context.currentTime, heard = -1;
    stream.chunks.forEach(function(chunk) {
      if (heard < 0 && now < chunk.end) heard = chunk.position + Math.max(0, now - chunk.start) * stream.rate;
      chunk.source.onended = null;
      chunk.source.stop();
    });
    stream.chunks = [];
    stream.end = 0;
    return Math.floor(heard);
  },

  e2d_audio_stream_close: function(id) {
    var s = E2DAUDIO.state;
    if (!s || !s.streams[id]) return;
    s.streams[id].chunks.forEach(function(chunk) { chunk.source.onended = null; chunk.source.stop(); });
    delete s.streams[id];
  },
});

// Page helpers of WebView.
mergeInto(LibraryManager.library, {
  // The canvas's place on the page in CSS pixels: left, top, width, height (zeros when it is missing).
  e2d_view_canvas_rect: function(selector, out) {
    var canvas = document.querySelector(UTF8ToString(selector));
    var r = canvas ? canvas.getBoundingClientRect() : {left: 0, top: 0, width: 0, height: 0};
    HEAPF64[out >> 3] = r.left;
    HEAPF64[(out >> 3) + 1] = r.top;
    HEAPF64[(out >> 3) + 2] = r.width;
    HEAPF64[(out >> 3) + 3] = r.height;
  },
  e2d_view_set_title: function(title) { document.title = UTF8ToString(title); },
  e2d_view_page_hidden: function() { return document.hidden ? 1 : 0; },
});

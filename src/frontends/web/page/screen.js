// The PC's 80x25 text screen on a canvas: 8x16 glyphs from the reader's glyph table in the
// VGA palette, drawn at one pixel per dot into a 640x400 image and shown at a whole zoom of
// device pixels (sharp at any zoom, whatever the devicePixelRatio; on a narrow viewport the
// whole width, whole where it can be and smoothed where not), with blinking glyphs and
// the blinking underline cursor. The colours of each cell come with the frame (the web
// front-end works them out from the attribute and the adapter's mode).
//
//   frame.looks: per cell [glyph code, glyph colour, background colour, flags]
//   flags: 1 the glyph blinks, 2 underlined (monochrome)
'use strict';

var QuendralScreen = (function () {
  var Columns = 80;
  var Rows = 25;
  var CellWidth = 8;
  var CellHeight = 16;
  var Width = Columns * CellWidth;    // 640
  var Height = Rows * CellHeight;     // 400
  var FlagBlinks = 1;
  var FlagUnderline = 2;
  var CursorFirstRow = 13;            // the VGA's underline cursor: scan lines 13 and 14
  var CursorLastRow = 14;
  var UnderlineRow = 14;
  var CursorHidden = 0x2000;          // cursor shape start line bit 5
  // The VGA blinks the cursor every 8 and glyphs every 16 frames of its 70 Hz display.
  var CursorPhase_ms = 114;
  var GlyphPhasesPerCursorPhase = 2;

  function Screen(canvas, glyphRows, palette) {
    this.canvas = canvas;
    this.context = canvas.getContext('2d', { alpha: false });
    this.glyphRows = glyphRows;          // Uint8Array(4096)
    this.colours = new Uint32Array(16);  // as ImageData pixels (little-endian ABGR)
    for (var i = 0; i < 16; ++i) {
      var rgb = palette[i];
      this.colours[i] = (0xff000000 | ((rgb & 0xff) << 16) | (rgb & 0xff00) | ((rgb >> 16) & 0xff)) >>> 0;
    }
    this.image = new ImageData(Width, Height);
    this.pixels = new Uint32Array(this.image.data.buffer);
    this.dots = document.createElement('canvas');  // the 640x400 image, one pixel per dot
    this.dots.width = Width;
    this.dots.height = Height;
    this.dotsContext = this.dots.getContext('2d', { alpha: false });
    this.frame = null;
    this.zoom = 1;        // device pixels per dot (a fraction only when filling a width)
    this.scaled = null;   // the screen at the next whole zoom, when the zoom is a fraction
    this.scaledContext = null;
    this.userZoom = 0;    // 0: the largest that fits, else CSS pixels per dot
    this.cursorOn = true;
    this.glyphsOn = true;
    this.ticks = 0;
    this.timer = null;
    this.blinkingCells = [];
  }

  // Sizes the canvas: a whole number of device pixels per dot; its CSS size follows. With
  // fillWidth (a narrow viewport, zoom "fit"), the screen takes the whole available width:
  // sharp where a whole number of device pixels per dot makes that width, otherwise drawn
  // at the next whole zoom up and scaled down smoothly onto the width's device pixels.
  Screen.prototype.layout = function (availableWidth, availableHeight, fillWidth) {
    var ratio = window.devicePixelRatio || 1;
    var zoom;
    this.scaled = null;
    if (fillWidth && this.userZoom === 0) {
      var deviceWidth = Math.max(1, Math.round(availableWidth * ratio));
      zoom = deviceWidth / Width;
      if (!Number.isInteger(zoom)) {
        this.scaled = document.createElement('canvas');
        this.scaled.width = Width * Math.ceil(zoom);
        this.scaled.height = Height * Math.ceil(zoom);
        this.scaledContext = this.scaled.getContext('2d', { alpha: false });
        this.scaledContext.imageSmoothingEnabled = false;
      }
      this.zoom = zoom;
      this.canvas.width = deviceWidth;
      this.canvas.height = Math.round(Height * zoom);
      this.canvas.style.width = (deviceWidth / ratio) + 'px';
      this.canvas.style.height = (this.canvas.height / ratio) + 'px';
      this.context.imageSmoothingEnabled = this.scaled !== null;
      this.context.imageSmoothingQuality = 'high';
      this.present(0, 0, Columns, Rows);
      return;
    }
    if (this.userZoom > 0) {
      zoom = Math.max(1, Math.round(this.userZoom * ratio));
    } else {
      zoom = Math.floor(Math.min(availableWidth * ratio / Width, availableHeight * ratio / Height));
      zoom = Math.max(1, zoom);
    }
    this.zoom = zoom;
    this.canvas.width = Width * zoom;
    this.canvas.height = Height * zoom;
    this.canvas.style.width = (Width * zoom / ratio) + 'px';
    this.canvas.style.height = (Height * zoom / ratio) + 'px';
    this.context.imageSmoothingEnabled = false;
    this.present(0, 0, Columns, Rows);
  };

  Screen.prototype.cursorVisible = function () {
    var f = this.frame;
    return f !== null && (f.cursorShape & CursorHidden) === 0 && f.reason === 'wait';
  };

  Screen.prototype.show = function (frame) {
    this.frame = frame;
    this.blinkingCells = [];
    for (var cell = 0; cell < Columns * Rows; ++cell) {
      if ((frame.looks[cell * 4 + 3] & FlagBlinks) !== 0) this.blinkingCells.push(cell);
    }
    this.cursorOn = true;
    this.glyphsOn = true;
    this.ticks = 0;
    for (var c = 0; c < Columns * Rows; ++c) this.drawCell(c);
    this.present(0, 0, Columns, Rows);
    this.scheduleBlink();
  };

  Screen.prototype.cursorCell = function () {
    var f = this.frame;
    var column = f.cursor[0], row = f.cursor[1];
    if (column < 1 || column > Columns || row < 1 || row > Rows) return -1;
    return (row - 1) * Columns + (column - 1);
  };

  // Draws one cell into the dot image as it shows in the present blink phases.
  Screen.prototype.drawCell = function (cell) {
    var looks = this.frame.looks;
    var code = looks[cell * 4];
    var glyph = this.colours[looks[cell * 4 + 1]];
    var background = this.colours[looks[cell * 4 + 2]];
    var flags = looks[cell * 4 + 3];
    var hidden = (flags & FlagBlinks) !== 0 && !this.glyphsOn;
    var cursorHere = this.cursorOn && this.cursorVisible() && cell === this.cursorCell();
    var x0 = (cell % Columns) * CellWidth;
    var y0 = Math.floor(cell / Columns) * CellHeight;
    for (var r = 0; r < CellHeight; ++r) {
      var bits = hidden ? 0 : this.glyphRows[code * CellHeight + r];
      if (!hidden && (flags & FlagUnderline) !== 0 && r === UnderlineRow) bits = 0xff;
      if (cursorHere && r >= CursorFirstRow && r <= CursorLastRow) bits = 0xff;
      var at = (y0 + r) * Width + x0;
      for (var c = 0; c < CellWidth; ++c) {
        this.pixels[at + c] = (bits & (0x80 >> c)) !== 0 ? glyph : background;
      }
    }
  };

  // Copies cells [column, column+columns) x [row, row+rows) (from 0) to the canvas.
  Screen.prototype.present = function (column, row, columns, rows) {
    if (this.frame === null) return;
    var x = column * CellWidth, y = row * CellHeight;
    var w = columns * CellWidth, h = rows * CellHeight;
    this.dotsContext.putImageData(this.image, 0, 0, x, y, w, h);
    if (this.scaled !== null) {  // no whole zoom fills the width: the whole screen, smoothed
      var k = this.scaled.width / Width;
      this.scaledContext.drawImage(this.dots, x, y, w, h, x * k, y * k, w * k, h * k);
      this.context.drawImage(this.scaled, 0, 0, this.canvas.width, this.canvas.height);
      return;
    }
    var z = this.zoom;
    this.context.drawImage(this.dots, x, y, w, h, x * z, y * z, w * z, h * z);
  };

  Screen.prototype.presentCell = function (cell) {
    this.drawCell(cell);
    this.present(cell % Columns, Math.floor(cell / Columns), 1, 1);
  };

  // The blink timer runs only while something on the screen blinks and the page is seen.
  Screen.prototype.scheduleBlink = function () {
    var wanted = this.frame !== null && !document.hidden && this.blinkAllowed !== false &&
                 (this.cursorVisible() || this.blinkingCells.length > 0);
    if (wanted && this.timer === null) {
      var self = this;
      this.timer = setInterval(function () { self.tick(); }, CursorPhase_ms);
    } else if (!wanted && this.timer !== null) {
      clearInterval(this.timer);
      this.timer = null;
    }
  };

  // Blinking off (reduced motion, or the page's control): the cursor and blinking glyphs
  // stay shown.
  Screen.prototype.setBlinking = function (allowed) {
    this.blinkAllowed = allowed;
    if (!allowed && this.frame !== null) {
      this.cursorOn = true;
      this.glyphsOn = true;
      for (var c = 0; c < Columns * Rows; ++c) this.drawCell(c);
      this.present(0, 0, Columns, Rows);
    }
    this.scheduleBlink();
  };

  Screen.prototype.tick = function () {
    ++this.ticks;
    this.cursorOn = !this.cursorOn;
    if (this.cursorVisible()) {
      var cursor = this.cursorCell();
      if (cursor >= 0) this.presentCell(cursor);
    }
    if (this.ticks % GlyphPhasesPerCursorPhase === 0 && this.blinkingCells.length > 0) {
      this.glyphsOn = !this.glyphsOn;
      for (var i = 0; i < this.blinkingCells.length; ++i) this.presentCell(this.blinkingCells[i]);
    }
  };

  // For tests: the canvas's colours (0xRRGGBB) of one cell's 8x16 dots, column and row from
  // 1, each dot read at the device pixel under the middle of its zoomed square.
  Screen.prototype.readCell = function (column, row) {
    var z = this.zoom;
    var left = Math.floor((column - 1) * CellWidth * z);
    var top = Math.floor((row - 1) * CellHeight * z);
    var width = Math.ceil(CellWidth * z) + 1;
    var data = this.context.getImageData(left, top, width, Math.ceil(CellHeight * z) + 1).data;
    var dots = [];
    for (var r = 0; r < CellHeight; ++r) {
      for (var c = 0; c < CellWidth; ++c) {
        var x = Math.floor(((column - 1) * CellWidth + c + 0.5) * z) - left;
        var y = Math.floor(((row - 1) * CellHeight + r + 0.5) * z) - top;
        var i = (y * width + x) * 4;
        dots.push((data[i] << 16) | (data[i + 1] << 8) | data[i + 2]);
      }
    }
    return dots;
  };

  return { Screen: Screen, Width: Width, Height: Height };
})();

// The reader on a phone: a bar of the keys a touch screen lacks, shown on a coarse pointer or
// a viewport too narrow for the 640-pixel screen; a "keyboard" key that brings up the device's
// own keyboard for letters (a hidden text field whose characters go in as keys); and swipes
// on an article's page (left: PgDn, right: PgUp). Every key goes in through the page's one
// way of pressing a key (player.js), as a keyboard script step.
//
//   var touch = QuendralTouch.attach({ canvas: c, bar: b, input: i, press: pressKey,
//                                      changed: layout });
//   touch.frameShown(frame);    // at each frame: where the program waits
//   touch.fillsWidth();         // a narrow viewport: the screen takes its whole width
'use strict';

var QuendralTouch = (function () {
  var CoarsePointer = '(pointer: coarse)';
  // Narrower than the 640-pixel screen and the stage's margins.
  var NarrowViewport = '(max-width: 655px)';
  // A swipe: this far across (CSS pixels, or this share of the screen's width if more), and
  // more across than up or down.
  var SwipeMinimum_px = 40;
  var SwipeShareOfWidth = 0.15;
  var KeyboardKey = 'keyboard';

  // [step, text on the button, what it does (its accessible name begins with the text)]
  var barKeys = [
    ['Enter', 'Enter', 'Enter'], ['Esc', 'Esc', 'Esc, back'], ['PgUp', 'PgUp', 'PgUp, page up'],
    ['PgDn', 'PgDn', 'PgDn, page down'], ['Home', 'Home', 'Home, main menu'],
    ['F1', 'F1', 'F1, help'], ['F10', 'F10', 'F10, quit'], ['Ctrl-P', 'Ctrl-P', 'Ctrl-P, print'],
    [KeyboardKey, 'abc', 'abc, keyboard for letters']
  ];

  function attach(parts) {
    var coarse = window.matchMedia(CoarsePointer);
    var narrow = window.matchMedia(NarrowViewport);
    var waitsAtList = false;
    var swipe = null;  // { id, x, y } of the one finger down on the screen

    barKeys.forEach(function (entry) {
      var button = document.createElement('button');
      button.type = 'button';
      button.textContent = entry[1];
      button.setAttribute('aria-label', entry[2]);
      button.dataset.step = entry[0];
      button.addEventListener('click', function () {
        if (entry[0] === KeyboardKey) {
          parts.input.focus();
        } else {
          parts.press(entry[0]);
        }
      });
      parts.bar.appendChild(button);
    });

    function update() {
      parts.bar.hidden = !(coarse.matches || narrow.matches);
      document.documentElement.classList.toggle('narrow', narrow.matches);
      parts.changed();
    }
    coarse.addEventListener('change', update);
    narrow.addEventListener('change', update);
    update();

    // The device keyboard's characters arrive as input (a phone's keydown often names no
    // key); each becomes its key and the field empties again. A word the keyboard is still
    // composing goes in when it is done.
    function sendTyped() {
      var typed = parts.input.value;
      parts.input.value = '';
      Array.from(typed).forEach(function (character) {
        var step = QuendralKeys.stepForCharacter(character);
        if (step !== null) parts.press(step);
      });
    }
    parts.input.addEventListener('input', function (event) { if (!event.isComposing) sendTyped(); });
    parts.input.addEventListener('compositionend', sendTyped);
    // Keys with a name (Backspace, Enter, a hardware keyboard's F1 ...) and Ctrl combinations.
    parts.input.addEventListener('keydown', function (event) {
      var character = typeof event.key === 'string' && Array.from(event.key).length === 1;
      if (character && !event.ctrlKey) return;  // comes as input
      var step = QuendralKeys.stepForEvent(event);
      if (step === null) return;
      event.preventDefault();
      parts.press(step);
    });
    // A phone keyboard's Backspace on the empty field, which sends no keydown it names.
    parts.input.addEventListener('beforeinput', function (event) {
      if (event.inputType === 'deleteContentBackward') {
        event.preventDefault();
        parts.press('Backspace');
      } else if (event.inputType === 'insertLineBreak' || event.inputType === 'insertParagraph') {
        event.preventDefault();
        parts.press('Enter');
      }
    });

    // Swipes: one finger, across, on an article's page. The page keeps its vertical scroll
    // (touch-action: pan-y in player.css); a tap types nothing.
    parts.canvas.addEventListener('pointerdown', function (event) {
      if (event.pointerType === 'mouse') return;
      swipe = swipe === null && event.isPrimary ? { id: event.pointerId, x: event.clientX, y: event.clientY }
                                                : null;
    });
    parts.canvas.addEventListener('pointercancel', function () { swipe = null; });
    parts.canvas.addEventListener('pointerup', function (event) {
      var start = swipe;
      swipe = null;
      if (start === null || start.id !== event.pointerId || !waitsAtList) return;
      var across = event.clientX - start.x;
      var upDown = event.clientY - start.y;
      var minimum = Math.max(SwipeMinimum_px, parts.canvas.clientWidth * SwipeShareOfWidth);
      if (Math.abs(across) < minimum || Math.abs(across) <= Math.abs(upDown)) return;
      parts.press(across < 0 ? 'PgDn' : 'PgUp');
    });

    return {
      frameShown: function (frame) { waitsAtList = frame.reason === 'wait' && frame.place === 'list'; },
      fillsWidth: function () { return narrow.matches; }
    };
  }

  return { attach: attach };
})();

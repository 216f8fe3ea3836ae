// The browser's key events as the PC's keys: each keydown the reader takes becomes one step
// of a keyboard script (the names of the reader's --keys scripts: "F1", "PgDn", "Ctrl-P",
// "Break", a character, "Space", "Comma"), which the web front-end types into the PC's
// keyboard buffer. Keys the PC lacks stay the browser's.
//
//   F1 -> "F1" (0, 59)   PageDown -> "PgDn" (0, 81)   Ctrl+P -> "Ctrl-P" (16)
//   Ctrl+C -> "Break"     "é" -> "é" (130)            AltGr+Q on a German layout -> "@"
'use strict';

var QuendralKeys = (function () {
  // event.key of the keys with a name of their own -> the script's name.
  var named = {
    F1: 'F1', F2: 'F2', F3: 'F3', F4: 'F4', F5: 'F5',
    F6: 'F6', F7: 'F7', F8: 'F8', F9: 'F9', F10: 'F10',
    Home: 'Home', ArrowUp: 'Up', PageUp: 'PgUp', ArrowLeft: 'Left', ArrowRight: 'Right',
    End: 'End', ArrowDown: 'Down', PageDown: 'PgDn', Insert: 'Ins', Delete: 'Del',
    Enter: 'Enter', Escape: 'Esc', Tab: 'Tab', Backspace: 'Backspace'
  };

  // The step for a keydown event, or null for a key the PC does not have. Pre: the event
  // is a keydown.
  function stepForEvent(event) {
    var key = event.key;
    if (event.metaKey) return null;
    var ctrlOnly = event.ctrlKey && !event.altKey;  // Ctrl+Alt is AltGr on some systems
    if (ctrlOnly && (key === 'Pause' || key === 'Cancel')) return 'Break';
    if (Object.prototype.hasOwnProperty.call(named, key)) {
      if (event.altKey && !event.ctrlKey) return null;
      return named[key];
    }
    if (typeof key !== 'string' || Array.from(key).length !== 1) return null;
    if (ctrlOnly) {
      var letter = key.toUpperCase();
      if (letter < 'A' || letter > 'Z' || letter.length !== 1) return null;
      return letter === 'C' ? 'Break' : 'Ctrl-' + letter;
    }
    if (event.altKey && !event.ctrlKey) return null;
    return stepForCharacter(key);
  }

  // The step that types one character (a string of one code point), or null for a control
  // character.
  function stepForCharacter(character) {
    if (character === ' ') return 'Space';
    if (character === ',') return 'Comma';
    var code = character.codePointAt(0);
    if (code < 32 || code === 127) return null;
    return character;  // the front-end drops a character code page 437 lacks
  }

  return { stepForEvent: stepForEvent, stepForCharacter: stepForCharacter };
})();

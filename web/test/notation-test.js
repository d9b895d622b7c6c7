// The board page's cell names both ways (web/notation.js), under Node:
//   node notation-test.js
// Prints one line per check and "notation: N passed, N failed"; exits
// non-zero on any failure.
'use strict';

const assert = require('assert');
const path = require('path');
const Notation = require(path.join(__dirname, '..', 'notation.js'));

let passed = 0;
let failed = 0;

function check(name, body) {
  try {
    body();
    passed++;
    console.log(`ok   ${name}`);
  } catch (error) {
    failed++;
    console.log(`FAIL ${name}: ${error.message.split('\n')[0]}`);
  }
}

const cell = (x, y) => ({ x, y });

check('names of cells as players read them', () => {
  const table = [
    // size, x, y, name
    [15, 7, 7, 'h8'], [15, 0, 0, 'a15'], [15, 0, 14, 'a1'], [15, 14, 0, 'o15'], [15, 14, 14, 'o1'],
    [5, 2, 2, 'c3'], [5, 0, 4, 'a1'], [5, 4, 0, 'e5'],
    [20, 9, 10, 'j10'], [20, 19, 0, 't20'], [20, 0, 19, 'a1'],
    [32, 25, 15, 'z17'], [32, 26, 31, 'aa1'], [32, 31, 0, 'af32'], [32, 27, 16, 'ab16'],
  ];
  for (const [size, x, y, name] of table) {
    assert.strictEqual(Notation.cellName(x, y, size), name, `${x},${y} on ${size}`);
    assert.deepStrictEqual(Notation.parseCell(name, size), cell(x, y), `${name} on ${size}`);
    assert.deepStrictEqual(Notation.parseCell(name.toUpperCase(), size), cell(x, y), `${name.toUpperCase()} on ${size}`);
  }
});

check('every cell of sizes 5, 15, 20 and 32 reads back as itself, in both forms', () => {
  for (const size of [5, 15, 20, 32]) {
    const names = new Set();
    for (let y = 0; y < size; y++) {
      for (let x = 0; x < size; x++) {
        const name = Notation.cellName(x, y, size);
        names.add(name);
        assert.deepStrictEqual(Notation.parseCell(name, size), cell(x, y), `${name} on ${size}`);
        assert.deepStrictEqual(Notation.parseCell(Notation.formatCell(cell(x, y), size, true), size), cell(x, y));
      }
    }
    assert.strictEqual(names.size, size * size, `distinct names on ${size}`);
  }
});

check('move lists read in either form and written in the one chosen', () => {
  const line = [cell(7, 7), cell(8, 6), cell(8, 8)];
  const table = [
    ['h8 i9 i7', line],
    ['7,7 8,6 8,8', line],
    ['H8 8,6, i7', line],
    ['h8i9i7', line],
    ['1. h8 2. i9 3. i7', line],
    ['BOARD\n7,7,1\n8,6,2\n8,8,1\nDONE', line],
    ['  ', []],
    ['o15 a1 h10', [cell(14, 0), cell(0, 14), cell(7, 5)]],
  ];
  for (const [text, moves] of table) assert.deepStrictEqual(Notation.parseMoves(text, 15), moves, JSON.stringify(text));
  assert.strictEqual(Notation.formatMoves(line, 15, false), 'h8 i9 i7');
  assert.strictEqual(Notation.formatMoves(line, 15, true), '7,7 8,6 8,8');
  assert.strictEqual(Notation.formatMoves([cell(26, 0), cell(31, 31)], 32, false), 'aa32 af1');
  assert.deepStrictEqual(Notation.parseMoves('aa32 af1 z9', 32), [cell(26, 0), cell(31, 31), cell(25, 23)]);
});

check('bad cells and lists are refused with the reason', () => {
  const table = [
    // size, text, what the message says
    [15, 'p1', /p1 is off the 15×15 board/],
    [15, 'h0', /h0 is off/],
    [15, 'h16', /h16 is off/],
    [15, '15,0', /15,0 is off/],
    [15, 'h8 i9 h8', /h8 appears twice/],
    [15, 'h8 7,7', /7,7 appears twice/],
    [15, 'abc3', /abc is not a column/],
    [15, 'h8x', /h8x is not a cell/],
    [15, '8h', /8h is not a cell/],
    [5, 'f1', /f1 is off the 5×5 board/],
    [5, 'a6', /a6 is off/],
    [5, '5,5', /5,5 is off/],
    [20, 'u1', /u1 is off the 20×20 board/],
    [20, 't21', /t21 is off/],
    [32, 'ag1', /ag1 is off the 32×32 board/],
    [32, 'af33', /af33 is off/],
    [32, '32,0', /32,0 is off/],
  ];
  for (const [size, text, reason] of table) {
    assert.throws(() => Notation.parseMoves(text, size), reason, `${text} on ${size}`);
  }
  for (const text of ['', 'h', '8', 'h 8', '7;7']) assert.throws(() => Notation.parseCell(text, 15), /is not a cell/, text);
});

console.log(`notation: ${passed} passed, ${failed} failed`);
process.exitCode = failed ? 1 : 0;

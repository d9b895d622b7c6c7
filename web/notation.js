// Cell names as players write them: a column letter from the left and a row
// number from the bottom, so h8 is the centre of 15x15 (protocol 7,7). Past z
// the columns go on as aa, ab, ... af (32 columns at most): each name is
// letters then digits, so a record never needs separators to be read.
// The protocol's own form, x,y counted from 0 at the top left, is read too.
// Loaded by the page as a script (the global Notation) and by Node as a module.
'use strict';

(function (exports) {
  const LETTERS = 26;

  function columnName(x) {
    let name = '';
    for (let n = x + 1; n > 0; n = Math.floor((n - 1) / LETTERS)) {
      name = String.fromCharCode(97 + ((n - 1) % LETTERS)) + name;
    }
    return name;
  }

  // -1 for anything that is not a column name.
  function columnIndex(letters) {
    if (!/^[a-z]{1,2}$/i.test(letters)) return -1;
    let n = 0;
    for (const letter of letters.toLowerCase()) n = n * LETTERS + (letter.charCodeAt(0) - 96);
    return n - 1;
  }

  function cellName(x, y, size) {
    return `${columnName(x)}${size - y}`;
  }

  function formatCell(cell, size, numeric) {
    return numeric ? `${cell.x},${cell.y}` : cellName(cell.x, cell.y, size);
  }

  function formatMoves(moves, size, numeric) {
    return moves.map((move) => formatCell(move, size, numeric)).join(' ');
  }

  function checkOnBoard(x, y, size, token) {
    if (x < 0 || y < 0 || x >= size || y >= size) throw new Error(`${token} is off the ${size}×${size} board`);
  }

  // One cell in either form, or throws with the reason.
  function parseCell(text, size) {
    const token = text.trim();
    let match;
    if ((match = /^(\d+)\s*,\s*(\d+)$/.exec(token))) {
      const x = Number(match[1]), y = Number(match[2]);
      checkOnBoard(x, y, size, token);
      return { x, y };
    }
    if ((match = /^([a-z]+)(\d+)$/i.exec(token))) {
      const x = columnIndex(match[1]);
      if (x < 0) throw new Error(`${token}: ${match[1]} is not a column`);
      const row = Number(match[2]);
      const y = size - row;
      checkOnBoard(x, row < 1 ? size : y, size, token);
      return { x, y };
    }
    throw new Error(`${token || 'nothing'} is not a cell`);
  }

  // The cells of a record in playing order. Reads x,y pairs (a BOARD line's
  // third number is skipped: only the order counts) and letter-number names,
  // in any mix, the names with or without spaces between them (h8i9j10);
  // words without digits (BOARD, DONE) and move numbers ("1.") are passed
  // over. A cell off the board, a column that does not exist, a word mixing
  // digits and letters otherwise, or a cell given twice throws with the reason.
  function parseMoves(text, size) {
    const moves = [];
    const seen = new Set();
    const add = (cell, numeric) => {
      const key = `${cell.x},${cell.y}`;
      if (seen.has(key)) throw new Error(`${formatCell(cell, size, numeric)} appears twice`);
      seen.add(key);
      moves.push(cell);
    };
    const pattern = /\b(\d+)\s*,\s*(\d+)(?:\s*,\s*\d+)?\b|\b((?:[a-z]+\d+)+)\b|\b[a-z]*\d+[a-z][a-z\d]*\b/gi;
    let match;
    while ((match = pattern.exec(text))) {
      if (match[1] !== undefined) add(parseCell(`${match[1]},${match[2]}`, size), true);
      else if (match[3] !== undefined) {
        for (const name of match[3].match(/[a-z]+\d+/gi)) add(parseCell(name, size), false);
      } else throw new Error(`${match[0]} is not a cell`);
    }
    return moves;
  }

  Object.assign(exports, { columnName, columnIndex, cellName, formatCell, formatMoves, parseCell, parseMoves });
})(typeof module === 'object' && module.exports ? module.exports : (self.Notation = {}));

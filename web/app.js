// The board page: a small game manager. It keeps the game, draws it, and talks
// to the engine (engine-worker.js) in protocol lines, as a manager does over pipes.
'use strict';

const BLACK = 1;
const WHITE = 2;
const RULES = { 0: 'Freestyle', 1: 'Standard', 4: 'Renju' };
const SVG_NS = 'http://www.w3.org/2000/svg';
const DIRECTIONS = [[1, 0], [0, 1], [1, 1], [1, -1]];

const $ = (id) => document.getElementById(id);

const game = {
  size: 15,
  rule: 0,
  human: 'black',      // 'black', 'white' or 'none'
  moves: [],           // {x, y} in playing order, Black first
  over: null,          // {message, line: [{x, y}]} once the game has ended
  forbidden: null,     // Set of "x,y" for Black to move (Renju), or null
  generation: 0,       // bumped whenever the position changes other than by a move
};

// What the engine's game record holds: moves[0..synced) with the engine's own
// stones of colour syncedColour; -1 when unknown.
const engine = {
  worker: null,
  ready: false,
  threads: '1',  // the count the engine was last given
  synced: -1,
  syncedColour: 0,
  epoch: 0,            // bumped by every command that replaces the whole record
  thinks: [],          // pending move requests, oldest first: {generation, ply, epoch, cancelled}
  forbidQueries: [],   // pending YXSHOWFORBID: {generation, ply}
  stopSentAt: 0,
};

const analysis = { best: null, pos: null, lost: new Set(), colour: 0 };

// ---------------------------------------------------------------- engine I/O

// The last lines both ways; drawn at most once a frame, since a think with
// analysis sends many lines a second.
const LOG_LINES = 400;
const MAX_THREADS = 8;
const logLines = [];
let logScheduled = false;

function log(direction, line) {
  logLines.push(`${direction} ${line}`);
  if (logLines.length > LOG_LINES) logLines.splice(0, logLines.length - LOG_LINES);
  if (logScheduled) return;
  logScheduled = true;
  requestAnimationFrame(() => {
    logScheduled = false;
    const pre = $('log');
    pre.textContent = logLines.join('\n');
    pre.scrollTop = pre.scrollHeight;
  });
}

function send(line) {
  log('>', line);
  engine.worker.postMessage(line);
}

function startEngine() {
  engine.worker = new Worker('engine-worker.js');
  engine.worker.onmessage = (event) => {
    const data = event.data;
    if (data.line !== undefined) onEngineLine(data.line);
    else if (data.ready) {
      engine.ready = true;
      newGame();
    } else if (data.error) showStatus(`Engine error: ${data.error}`, 'error');
    else if (data.exit !== undefined) showStatus('The engine has stopped. Reload the page.', 'error');
  };
  engine.worker.onerror = (event) => showStatus(`Engine error: ${event.message}`, 'error');
}

function onEngineLine(line) {
  log('<', line);
  let match;
  if ((match = /^(\d+),(\d+)$/.exec(line))) {
    onEngineMove(Number(match[1]), Number(match[2]));
  } else if (line.startsWith('FORBID')) {
    onForbid(line);
  } else if (line.startsWith('MESSAGE ')) {
    onMessage(line.slice(8));
  } else if (line.startsWith('ERROR') || line.startsWith('UNKNOWN')) {
    showStatus(`Engine: ${line}`, 'error');
  }
}

function thinking() {
  return engine.thinks.some((think) => !think.cancelled);
}

// Bring the engine's record to the current position with its own stones of
// colour `colour`; with `think` the engine then plays that colour's move.
function syncEngine(colour, think) {
  const moves = game.moves;
  const last = moves.length - 1;
  // An empty record has no roles to get wrong.
  const rolesMatch = engine.syncedColour === colour || engine.synced === 0;
  // The engine starts its threads between thinks and holds every command
  // until a think under way ends, so a new count goes with a move request.
  if (think && engine.threads !== $('threads').value) {
    engine.threads = $('threads').value;
    send(`INFO thread_num ${engine.threads}`);
  }
  if (think && engine.synced === last && rolesMatch && last >= 0) {
    send(`TURN ${moves[last].x},${moves[last].y}`);
  } else if (think && engine.synced === 0 && moves.length === 0) {
    send('BEGIN');
  } else if (think || engine.synced !== moves.length || !rolesMatch) {
    // BOARD and YXBOARD replace the engine's record with the block.
    send(think ? 'BOARD' : 'YXBOARD');
    engine.epoch++;
    moves.forEach((move, i) => send(`${move.x},${move.y},${colourOfPly(i) === colour ? 1 : 2}`));
    send('DONE');
  }
  engine.synced = moves.length;
  engine.syncedColour = colour;
}

// "Black (you)", "White (engine)"; just the colour when nobody plays.
function playerName(colour) {
  const name = colour === BLACK ? 'Black' : 'White';
  if (game.human === 'none') return name;
  return `${name} (${game.human === (colour === BLACK ? 'black' : 'white') ? 'you' : 'engine'})`;
}

function colourOfPly(ply) {
  return ply % 2 === 0 ? BLACK : WHITE;
}

function sideToMove() {
  return colourOfPly(game.moves.length);
}

function humanToMove() {
  if (game.over || thinking()) return false;
  const side = sideToMove();
  return (game.human === 'black' && side === BLACK) || (game.human === 'white' && side === WHITE);
}

function requestEngineMove() {
  if (game.over || thinking()) return;
  const colour = sideToMove();
  syncEngine(colour, true);
  engine.thinks.push({ generation: game.generation, ply: game.moves.length, epoch: engine.epoch, cancelled: false });
  clearAnalysis(colour);
  render();
}

function onEngineMove(x, y) {
  const think = engine.thinks.shift();
  if (!think) return;
  if (think.cancelled || think.generation !== game.generation || think.ply !== game.moves.length) {
    // The engine recorded a move the game no longer has, unless its record
    // has been replaced since.
    if (think.epoch === engine.epoch) engine.synced = -1;
    return;
  }
  engine.synced = game.moves.length + 1;  // the engine records its own move
  playMove(x, y);
}

function stopThinking() {
  if (!thinking()) return;
  engine.stopSentAt = performance.now();
  send('YXSTOP');
}

function cancelThinking() {
  if (!thinking()) return;
  send('YXSTOP');
  for (const think of engine.thinks) think.cancelled = true;
  clearAnalysis(0);
}

// ---------------------------------------------------------------- the game

function newGame() {
  cancelThinking();
  game.size = Number($('size').value);
  game.rule = Number($('rule').value);
  game.human = $('human').value;
  game.moves = [];
  game.over = null;
  game.forbidden = null;
  game.generation++;
  if (!engine.ready) return;
  send(`START ${game.size}`);
  engine.epoch++;
  send(`INFO rule ${game.rule}`);
  send(`INFO timeout_turn ${$('time').value}`);
  send('INFO timeout_match 0');
  send('INFO show_detail 3');
  engine.synced = 0;
  engine.syncedColour = 0;
  afterPositionChange();
}

// Whatever follows a change of the position: the end of the game, forbidden
// points, the engine's move.
function afterPositionChange() {
  game.forbidden = null;
  if (!game.over && game.moves.length === game.size * game.size) {
    game.over = { message: 'The board is full: a draw.', line: [] };
  }
  if (!game.over && game.rule === 4 && sideToMove() === BLACK) {
    syncEngine(BLACK, false);
    send('YXSHOWFORBID');
    engine.forbidQueries.push({ generation: game.generation, ply: game.moves.length });
  }
  const side = sideToMove();
  const engineSide = game.human === 'none' || (game.human === 'black' ? side === WHITE : side === BLACK);
  if (!game.over && engineSide) requestEngineMove();
  render();
}

function playMove(x, y) {
  const colour = sideToMove();
  const wasForbidden = game.forbidden && game.forbidden.has(`${x},${y}`);
  game.moves.push({ x, y });
  const five = fiveThrough(x, y, colour);
  const name = playerName(colour);
  if (five) {
    game.over = { message: `${name} wins with five in a row.`, line: five };
  } else if (wasForbidden) {
    game.over = { message: `${playerName(BLACK)} played on a forbidden point (${x},${y}): ${playerName(WHITE)} wins.`, line: [{ x, y }], forbidden: true };
  }
  afterPositionChange();
}

// The winning five through (x, y) under the current rule, or null.
function fiveThrough(x, y, colour) {
  const board = boardArray();
  for (const [dx, dy] of DIRECTIONS) {
    const line = [{ x, y }];
    for (const sign of [1, -1]) {
      let cx = x + sign * dx, cy = y + sign * dy;
      while (cx >= 0 && cy >= 0 && cx < game.size && cy < game.size && board[cy * game.size + cx] === colour) {
        line.push({ x: cx, y: cy });
        cx += sign * dx;
        cy += sign * dy;
      }
    }
    const exact = game.rule === 1 || (game.rule === 4 && colour === BLACK);
    if (line.length === 5 || (line.length > 5 && !exact)) return line;
  }
  return null;
}

function boardArray() {
  const board = new Array(game.size * game.size).fill(0);
  game.moves.forEach((move, i) => { board[move.y * game.size + move.x] = colourOfPly(i); });
  return board;
}

function onForbid(line) {
  const query = engine.forbidQueries.shift();
  if (!query || query.generation !== game.generation || query.ply !== game.moves.length) return;
  const digits = line.slice(6).replace(/[^0-9]/g, '');
  game.forbidden = new Set();
  for (let i = 0; i + 4 <= digits.length; i += 4) {
    game.forbidden.add(`${Number(digits.slice(i, i + 2))},${Number(digits.slice(i + 2, i + 4))}`);
  }
  render();
}

function onCellClick(x, y) {
  if (!humanToMove()) return;
  if (game.moves.some((move) => move.x === x && move.y === y)) return;
  playMove(x, y);
}

function undo() {
  if (!game.moves.length) return;
  if (thinking()) {
    cancelThinking();
    engine.synced = -1;
  }
  const takeBack = (count) => {
    for (let i = 0; i < count && game.moves.length; i++) {
      const move = game.moves.pop();
      if (engine.synced > game.moves.length) {
        send(`TAKEBACK ${move.x},${move.y}`);
        engine.synced--;
      }
    }
  };
  game.over = null;
  game.generation++;
  if (game.human === 'none') {
    takeBack(1);
    $('human').value = game.human = sideToMove() === BLACK ? 'black' : 'white';
  } else {
    const humanColour = game.human === 'black' ? BLACK : WHITE;
    takeBack(1);
    while (game.moves.length && sideToMove() !== humanColour) takeBack(1);
  }
  clearAnalysis(0);
  afterPositionChange();
}

// The engine plays the side to move; the person takes the other side.
function engineMove() {
  if (game.over || thinking()) return;
  if (game.human !== 'none') {
    $('human').value = game.human = sideToMove() === BLACK ? 'white' : 'black';
  }
  requestEngineMove();
}

function changeHumanSide() {
  game.human = $('human').value;
  game.generation++;
  cancelThinking();
  afterPositionChange();
}

// ---------------------------------------------------------------- the move list

function moveListText() {
  return game.moves.map((move) => `${move.x},${move.y}`).join(' ');
}

// Accepts "x,y" pairs separated by anything else, or the lines of a BOARD
// block (x,y,who: only the order counts, Black first).
function parseMoveList(text) {
  const moves = [];
  const seen = new Set();
  const pattern = /(\d+)\s*,\s*(\d+)(?:\s*,\s*\d+)?/g;
  let match;
  while ((match = pattern.exec(text))) {
    const x = Number(match[1]), y = Number(match[2]);
    if (x >= game.size || y >= game.size) throw new Error(`${x},${y} is off the ${game.size}×${game.size} board`);
    if (seen.has(`${x},${y}`)) throw new Error(`${x},${y} appears twice`);
    seen.add(`${x},${y}`);
    moves.push({ x, y });
  }
  return moves;
}

function setUpPosition() {
  let moves;
  try {
    moves = parseMoveList($('moves').value);
  } catch (error) {
    showStatus(error.message, 'error');
    return;
  }
  cancelThinking();
  game.moves = [];
  game.over = null;
  game.generation++;
  for (const move of moves) {
    game.moves.push(move);
    const five = fiveThrough(move.x, move.y, colourOfPly(game.moves.length - 1));
    if (five) {
      game.over = { message: `${colourOfPly(game.moves.length - 1) === BLACK ? 'Black' : 'White'} has five in a row.`, line: five };
      break;
    }
  }
  if (game.human === 'none') $('human').value = game.human = sideToMove() === BLACK ? 'black' : 'white';
  engine.synced = -1;
  clearAnalysis(0);
  afterPositionChange();
}

// ---------------------------------------------------------------- analysis

function clearAnalysis(colour) {
  analysis.best = null;
  analysis.pos = null;
  analysis.lost = new Set();
  analysis.colour = colour;
  for (const id of ['a-depth', 'a-value', 'a-best', 'a-pos', 'a-nodes', 'a-nps', 'a-pv']) $(id).textContent = '–';
}

function parsePoint(text) {
  const match = /^(\d+),(\d+)$/.exec(text.trim());
  return match ? { x: Number(match[1]), y: Number(match[2]) } : null;
}

function formatCount(n) {
  if (n >= 1e9) return `${(n / 1e9).toFixed(2)} G`;
  if (n >= 1e6) return `${(n / 1e6).toFixed(2)} M`;
  if (n >= 1e3) return `${(n / 1e3).toFixed(1)} k`;
  return String(n);
}

// MESSAGE lines of INFO show_detail: REALTIME marks and one summary per iteration.
function onMessage(text) {
  if (!thinking()) return;
  let match;
  if ((match = /^REALTIME (POS|DONE|BEST|LOST) (\d+,\d+)/.exec(text))) {
    const point = parsePoint(match[2]);
    const key = `${point.x},${point.y}`;
    if (match[1] === 'POS') analysis.pos = point;
    else if (match[1] === 'BEST') analysis.best = point;
    else if (match[1] === 'LOST') analysis.lost.add(key);
    if (match[1] === 'POS') $('a-pos').textContent = key;
    if (match[1] === 'BEST') $('a-best').textContent = key;
    renderAnalysisMarks();
  } else if (/^REALTIME REFRESH/.test(text)) {
    analysis.lost = new Set();
    analysis.pos = null;
    renderAnalysisMarks();
  } else if ((match = /^depth (\d+) value (.+?) nodes (\d+) nps (\d+) time (\d+)(?: pv ?(.*))?$/.exec(text))) {
    const side = analysis.colour === BLACK ? 'Black' : 'White';
    $('a-depth').textContent = match[1];
    const value = match[2];
    $('a-value').textContent = /^-?\d+$/.test(value)
      ? `${Number(value) > 0 ? '+' : ''}${value} for ${side}`
      : `${side}: ${value}`;
    $('a-nodes').textContent = formatCount(Number(match[3]));
    $('a-nps').textContent = `${formatCount(Number(match[4]))}/s · ${(Number(match[5]) / 1000).toFixed(1)} s`;
    const pv = (match[6] || '').trim();
    $('a-pv').textContent = pv || '–';
    const first = parsePoint(pv.split(/\s+/)[0] || '');
    if (first) {
      analysis.best = first;
      $('a-best').textContent = `${first.x},${first.y}`;
      renderAnalysisMarks();
    }
  }
}

// ---------------------------------------------------------------- drawing

function svg(tag, attributes, parent) {
  const element = document.createElementNS(SVG_NS, tag);
  for (const [name, value] of Object.entries(attributes)) element.setAttribute(name, value);
  if (parent) parent.appendChild(element);
  return element;
}

function starPoints(n) {
  if (n < 9) return n % 2 ? [[(n - 1) / 2, (n - 1) / 2]] : [];
  const edge = n >= 13 ? 3 : 2;
  const points = [[edge, edge], [edge, n - 1 - edge], [n - 1 - edge, edge], [n - 1 - edge, n - 1 - edge]];
  if (n % 2) points.push([(n - 1) / 2, (n - 1) / 2]);
  return points;
}

function render() {
  const n = game.size;
  const board = $('board');
  board.textContent = '';
  // Small boards have big cells: narrower margins and smaller labels.
  const margin = n <= 9 ? 0.8 : 1.1;
  const labelSize = n <= 9 ? 0.24 : 0.36;
  board.setAttribute('viewBox', `${-margin} ${-margin} ${n - 1 + margin + 0.7} ${n - 1 + margin + 0.7}`);
  svg('rect', { x: -margin, y: -margin, width: n - 1 + margin + 0.7, height: n - 1 + margin + 0.7, rx: 0.3, class: 'wood' }, board);
  const grid = svg('g', { class: 'grid' }, board);
  for (let i = 0; i < n; i++) {
    svg('line', { x1: 0, y1: i, x2: n - 1, y2: i }, grid);
    svg('line', { x1: i, y1: 0, x2: i, y2: n - 1 }, grid);
    svg('text', { x: i, y: -margin * 0.56, class: 'label', 'font-size': labelSize }, board).textContent = i;
    svg('text', { x: -margin * 0.62, y: i, class: 'label', 'font-size': labelSize }, board).textContent = i;
  }
  for (const [x, y] of starPoints(n)) svg('circle', { cx: x, cy: y, r: 0.09, class: 'star' }, board);

  const stones = svg('g', { class: 'stones' }, board);
  const numbers = $('numbers').checked;
  const last = game.moves.length - 1;
  game.moves.forEach((move, i) => {
    const colour = colourOfPly(i) === BLACK ? 'black' : 'white';
    svg('circle', { cx: move.x, cy: move.y, r: 0.46, class: `stone ${colour}`, 'data-x': move.x, 'data-y': move.y }, stones);
    if (numbers) {
      const label = svg('text', { x: move.x, y: move.y, class: `number on-${colour}${i === last ? ' last' : ''}` }, stones);
      label.textContent = i + 1;
      if (i + 1 >= 100) label.classList.add('small');
    }
    if (i === last) svg('circle', { cx: move.x, cy: move.y, r: numbers ? 0.36 : 0.13, class: `last-mark${numbers ? ' ring' : ''}` }, stones);
  });

  if (game.forbidden && !game.over) {
    const marks = svg('g', { class: 'forbidden' }, board);
    for (const key of game.forbidden) {
      const [x, y] = key.split(',').map(Number);
      const d = 0.2;
      const mark = svg('g', { 'data-x': x, 'data-y': y, class: 'forbid-mark' }, marks);
      svg('line', { x1: x - d, y1: y - d, x2: x + d, y2: y + d }, mark);
      svg('line', { x1: x - d, y1: y + d, x2: x + d, y2: y - d }, mark);
    }
  }

  if (game.over && game.over.line.length) {
    const line = game.over.line.slice().sort((a, b) => a.x - b.x || a.y - b.y);
    const win = svg('g', { class: game.over.forbidden ? 'win forbidden-loss' : 'win' }, board);
    for (const cell of line) svg('circle', { cx: cell.x, cy: cell.y, r: 0.5, class: 'win-ring' }, win);
    if (line.length > 1) {
      const first = line[0], end = line[line.length - 1];
      svg('line', { x1: first.x, y1: first.y, x2: end.x, y2: end.y, class: 'win-line' }, win);
    }
  }

  svg('g', { id: 'analysis-marks' }, board);
  renderAnalysisMarks();

  // Click targets last, above everything.
  const cells = svg('g', { class: humanToMove() ? 'cells playable' : 'cells' }, board);
  const occupied = new Set(game.moves.map((move) => `${move.x},${move.y}`));
  const ghost = sideToMove() === BLACK ? 'black' : 'white';
  for (let y = 0; y < n; y++) {
    for (let x = 0; x < n; x++) {
      const cell = svg('g', { class: occupied.has(`${x},${y}`) ? 'cell taken' : 'cell', 'data-x': x, 'data-y': y }, cells);
      svg('circle', { cx: x, cy: y, r: 0.44, class: `ghost ${ghost}` }, cell);
      svg('rect', { x: x - 0.5, y: y - 0.5, width: 1, height: 1, class: 'hit' }, cell);
      cell.addEventListener('click', () => onCellClick(x, y));
    }
  }

  $('moves').value = moveListText();
  updateStatus();
  $('stop').disabled = !thinking();
  $('undo').disabled = !game.moves.length;
  $('engine-move').disabled = !!game.over || thinking();
}

function renderAnalysisMarks() {
  const group = $('analysis-marks');
  if (!group) return;
  group.textContent = '';
  if (!thinking()) return;
  for (const key of analysis.lost) {
    const [x, y] = key.split(',').map(Number);
    svg('circle', { cx: x, cy: y, r: 0.1, class: 'lost-mark' }, group);
  }
  if (analysis.best) svg('circle', { cx: analysis.best.x, cy: analysis.best.y, r: 0.36, class: 'best-mark' }, group);
  if (analysis.pos) svg('circle', { cx: analysis.pos.x, cy: analysis.pos.y, r: 0.12, class: 'pos-mark' }, group);
}

function showStatus(text, kind) {
  const status = $('status');
  status.textContent = text;
  status.className = `status ${kind || ''}`;
}

function updateStatus() {
  if (!engine.ready) return;
  const rule = RULES[game.rule];
  if (game.over) {
    showStatus(game.over.message, 'over');
  } else if (thinking()) {
    showStatus(`${sideToMove() === BLACK ? 'Black' : 'White'} (engine) is thinking…`, 'thinking');
  } else if (humanToMove()) {
    const forbid = game.forbidden && game.forbidden.size ? ` — × marks forbidden points` : '';
    showStatus(`Your move: ${sideToMove() === BLACK ? 'Black' : 'White'} · ${rule}${forbid}`, 'yours');
  } else {
    showStatus(`${rule} · ${game.size}×${game.size}`, '');
  }
}

// ---------------------------------------------------------------- start-up

function init() {
  for (let n = 5; n <= 32; n++) {
    const option = document.createElement('option');
    option.value = option.textContent = String(n);
    if (n === 15) option.selected = true;
    $('size').appendChild(option);
  }
  // No more search threads than the device runs at once, and eight at most.
  const cores = Math.max(1, Math.min(MAX_THREADS, navigator.hardwareConcurrency || 1));
  for (let n = 1; n <= cores; n++) {
    const option = document.createElement('option');
    option.value = option.textContent = String(n);
    $('threads').appendChild(option);
  }
  for (const id of ['size', 'rule']) $(id).addEventListener('change', newGame);
  $('human').addEventListener('change', changeHumanSide);
  $('time').addEventListener('change', () => engine.ready && send(`INFO timeout_turn ${$('time').value}`));
  $('new-game').addEventListener('click', newGame);
  $('undo').addEventListener('click', undo);
  $('stop').addEventListener('click', stopThinking);
  $('engine-move').addEventListener('click', engineMove);
  $('numbers').addEventListener('change', render);
  $('setup').addEventListener('click', setUpPosition);
  $('copy').addEventListener('click', async () => {
    $('moves').select();
    try {
      await navigator.clipboard.writeText($('moves').value);
    } catch {
      document.execCommand('copy');
    }
  });
  game.size = Number($('size').value);
  render();
  startEngine();
}

init();

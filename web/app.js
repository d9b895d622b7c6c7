// The board page: a small game manager. It keeps the game, draws it, and talks
// to the engine (engine-worker.js) in protocol lines, as a manager does over pipes.
// Cell names come from notation.js (the global Notation).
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
  opening: null,       // a Swap2 opening under way: {phase}, see SWAP2_PHASES
  fixedPly: 0,         // stones the opening fixed: Undo goes no further back
  openingNotes: [],    // what was chosen in the opening, a sentence each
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
  // Commands awaiting their reply, oldest first: {kind, generation, ply, epoch,
  // cancelled}, kind 'move' (BEGIN, TURN, BOARD), 'nbest' or 'swap2'. The
  // engine answers them in order, and its MESSAGE lines belong to the first.
  thinks: [],
  forbidQueries: [],   // pending YXSHOWFORBID: {generation, ply}
  stopSentAt: 0,
};

const analysis = { best: null, pos: null, lost: new Set(), colour: 0, pv: [] };

// The N best moves of the position {generation, ply}, colour to move: lines[k]
// is rank k + 1, {value, depth, pv: [{x, y}]}.
const nbest = { lines: [], generation: -1, ply: -1, colour: 0, count: 0 };

// ---------------------------------------------------------------- notation

function numericCells() {
  return $('numeric').checked;
}

function cellText(cell) {
  return Notation.formatCell(cell, game.size, numericCells());
}

function cellsText(cells) {
  return cells.length ? Notation.formatMoves(cells, game.size, numericCells()) : '–';
}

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

const REPLY_PATTERN = /^(SWAP|\d+,\d+(?: \d+,\d+)*)$/;

function onEngineLine(line) {
  log('<', line);
  if (line.startsWith('FORBID')) {
    onForbid(line);
  } else if (line.startsWith('MESSAGE ')) {
    onMessage(line.slice(8));
  } else if (line.startsWith('ERROR') || line.startsWith('UNKNOWN')) {
    onEngineError(line);
  } else if (REPLY_PATTERN.test(line)) {
    onEngineReply(line);
  }
}

// The command words whose refusal ends their request.
const REQUEST_COMMANDS = { nbest: 'YXNBEST', swap2: 'SWAP2BOARD' };

function onEngineError(line) {
  const think = engine.thinks[0];
  const command = think && REQUEST_COMMANDS[think.kind];
  // A move request is never refused; these two can be.
  if (command && (line.startsWith('ERROR') || line.startsWith(`UNKNOWN ${command}`))) {
    engine.thinks.shift();
    if (think.kind === 'swap2' && !think.cancelled) {
      failOpening(`The engine refused the Swap2 opening: ${line}.`);
      return;
    }
    if (think.kind === 'nbest' && !think.cancelled && askFewerBestMoves(line)) return;
    if (!think.cancelled) render();
  }
  showStatus(`Engine: ${line}`, 'error');
}

function onEngineReply(line) {
  const think = engine.thinks.shift();
  if (!think) return;
  const stale = think.cancelled || think.generation !== game.generation || think.ply !== game.moves.length;
  if (think.kind === 'move') {
    const move = parsePoint(line);
    if (stale || !move) {
      // The engine recorded a move the game no longer has, unless its record
      // has been replaced since.
      if (think.epoch === engine.epoch) engine.synced = -1;
      return;
    }
    engine.synced = game.moves.length + 1;  // the engine records its own move
    playMove(move.x, move.y);
  } else if (think.kind === 'nbest') {
    if (!stale) onNbestDone(line);
    render();
  } else if (think.kind === 'swap2') {
    if (stale) render();
    else onSwap2Answer(think.stones, line);
  }
}

function thinking() {
  return engine.thinks.some((think) => !think.cancelled);
}

// The request the engine is working on, unless it has been cancelled.
function liveRequest() {
  const think = engine.thinks[0];
  return think && !think.cancelled ? think : null;
}

function pushRequest(kind, fields) {
  engine.thinks.push({ kind, generation: game.generation, ply: game.moves.length, epoch: engine.epoch, cancelled: false, ...fields });
}

// The engine starts its threads between thinks and holds every command until
// a think under way ends, so a new count goes with the next search.
function sendThreadCount() {
  if (engine.threads === $('threads').value) return;
  engine.threads = $('threads').value;
  send(`INFO thread_num ${engine.threads}`);
}

// Bring the engine's record to the current position with its own stones of
// colour `colour`; with `think` the engine then plays that colour's move.
function syncEngine(colour, think) {
  const moves = game.moves;
  const last = moves.length - 1;
  // An empty record has no roles to get wrong.
  const rolesMatch = engine.syncedColour === colour || engine.synced === 0;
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
  const name = colourName(colour);
  if (game.human === 'none') return name;
  return `${name} (${humanColour() === colour ? 'you' : 'engine'})`;
}

function colourName(colour) {
  return colour === BLACK ? 'Black' : 'White';
}

// The colour the person plays, 0 when the engine plays both.
function humanColour() {
  return game.human === 'black' ? BLACK : game.human === 'white' ? WHITE : 0;
}

function colourOfPly(ply) {
  return ply % 2 === 0 ? BLACK : WHITE;
}

function sideToMove() {
  return colourOfPly(game.moves.length);
}

function humanToMove() {
  if (game.over || thinking()) return false;
  if (game.opening) return game.opening.phase === 'place-three' || game.opening.phase === 'place-two';
  return humanColour() === sideToMove();
}

function requestEngineMove() {
  if (game.over || thinking() || game.opening) return;
  const colour = sideToMove();
  sendThreadCount();
  syncEngine(colour, true);
  pushRequest('move');
  clearAnalysis(colour);
  render();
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
  game.opening = null;
  game.fixedPly = 0;
  game.openingNotes = [];
  game.generation++;
  clearAnalysis(0);
  if (!engine.ready) return;
  send(`START ${game.size}`);
  engine.epoch++;
  send(`INFO rule ${game.rule}`);
  send(`INFO timeout_turn ${$('time').value}`);
  send('INFO timeout_match 0');
  send('INFO show_detail 3');
  engine.synced = 0;
  engine.syncedColour = 0;
  const opening = $('opening').value;
  if (opening !== 'normal' && game.human !== 'none') startSwap2(opening === 'swap2-engine');
  else if (opening !== 'normal') game.openingNotes = ['Swap2 needs a person against the engine: this game opens as usual.'];
  afterPositionChange();
}

// Whatever follows a change of the position: the end of the game, forbidden
// points, the engine's move.
function afterPositionChange() {
  game.forbidden = null;
  clearNbest();
  if (game.opening) {
    render();
    return;
  }
  if (!game.over && game.moves.length === game.size * game.size) {
    game.over = { message: 'The board is full: a draw.', line: [] };
  }
  if (!game.over && game.rule === 4 && sideToMove() === BLACK) {
    syncEngine(BLACK, false);
    send('YXSHOWFORBID');
    engine.forbidQueries.push({ generation: game.generation, ply: game.moves.length });
  }
  const engineSide = game.human === 'none' || humanColour() !== sideToMove();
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
    game.over = { message: `${playerName(BLACK)} played on a forbidden point (${cellText({ x, y })}): ${playerName(WHITE)} wins.`, line: [{ x, y }], forbidden: true };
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

function isEmpty(cell) {
  return !game.moves.some((move) => move.x === cell.x && move.y === cell.y);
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
  if (!isEmpty({ x, y })) return;
  if (game.opening) placeOpeningStone(x, y);
  else playMove(x, y);
}

function undo() {
  if (game.moves.length <= game.fixedPly || game.opening) return;
  if (thinking()) {
    cancelThinking();
    engine.synced = -1;
  }
  const takeBack = (count) => {
    for (let i = 0; i < count && game.moves.length > game.fixedPly; i++) {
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
    takeBack(1);
    while (game.moves.length > game.fixedPly && sideToMove() !== humanColour()) takeBack(1);
  }
  clearAnalysis(0);
  afterPositionChange();
}

// The engine plays the side to move; the person takes the other side.
function engineMove() {
  if (game.over || thinking() || game.opening) return;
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

// ---------------------------------------------------------------- Swap2

// The phases of the opening, and what the status line says in each.
const SWAP2_PHASES = {
  'engine-three': ['the engine is placing the first three stones…', 'thinking'],
  'choose-after-three': ['choose a colour, or place the 4th and 5th stones.', 'yours'],
  'place-two': [null, 'yours'],
  'engine-five': ['the engine is choosing its colour…', 'thinking'],
  'place-three': [null, 'yours'],
  'engine-three-answer': ['the engine is answering your three stones…', 'thinking'],
  'choose-after-five': ['choose your colour; White moves next.', 'yours'],
};

// The buttons of the phases where the person chooses.
const SWAP2_CHOICES = {
  'choose-after-three': [
    ['swap2-black', 'Play Black', () => endOpening(BLACK, 'You took Black: the engine plays White and places the 4th stone.')],
    ['swap2-white', 'Play White', () => endOpening(WHITE, 'You took White: place the 4th stone.')],
    ['swap2-two', 'Place 4th and 5th', () => setOpeningPhase('place-two')],
  ],
  'choose-after-five': [
    ['swap2-black', 'Play Black', () => endOpening(BLACK, 'You took Black: the engine plays White and places the 6th stone.')],
    ['swap2-white', 'Play White', () => endOpening(WHITE, 'You took White: place the 6th stone.')],
  ],
};

function startSwap2(enginePlaces) {
  game.opening = { phase: enginePlaces ? 'engine-three' : 'place-three' };
  if (enginePlaces) askSwap2();
}

function setOpeningPhase(phase) {
  game.opening.phase = phase;
  render();
}

function swap2Status() {
  const phase = game.opening.phase;
  const [text, kind] = SWAP2_PHASES[phase];
  if (text) return [`Swap2: ${text}`, kind];
  const ordinal = ['1st', '2nd', '3rd', '4th', '5th'][game.moves.length];
  return [`Swap2: place the ${ordinal} stone (${colourName(sideToMove())}).`, kind];
}

function placeOpeningStone(x, y) {
  game.moves.push({ x, y });
  const phase = game.opening.phase;
  if ((phase === 'place-three' && game.moves.length === 3) || (phase === 'place-two' && game.moves.length === 5)) {
    game.opening.phase = phase === 'place-three' ? 'engine-three-answer' : 'engine-five';
    askSwap2();
  }
  afterPositionChange();
}

// SWAP2BOARD with the stones so far: 0, 3 or 5.
function askSwap2() {
  // SWAP2BOARD is for a game without moves; nothing since START has added one,
  // but a record in any other state is cleared first.
  if (engine.synced !== 0) {
    send('RESTART');
    engine.epoch++;
    engine.synced = 0;
    engine.syncedColour = 0;
  }
  sendThreadCount();
  send('SWAP2BOARD');
  for (const move of game.moves) send(`${move.x},${move.y}`);
  send('DONE');
  pushRequest('swap2', { stones: game.moves.length });
}

// The engine's answer: three cells to 0 stones; SWAP, one cell or two cells
// to 3; SWAP or one cell to 5.
function onSwap2Answer(stones, line) {
  const cells = line === 'SWAP' ? [] : line.split(' ').map(parsePoint);
  const named = () => cellsText(cells);
  const legal = cells.every((cell) => cell && cell.x < game.size && cell.y < game.size && isEmpty(cell)) &&
    new Set(cells.map((cell) => `${cell.x},${cell.y}`)).size === cells.length;
  const allowed = { 0: [3], 3: [0, 1, 2], 5: [0, 1] }[stones];
  if (!legal || !allowed.includes(cells.length) || (line === 'SWAP') !== (cells.length === 0)) {
    failOpening(`The engine's Swap2 answer "${line}" does not fit ${stones} stones.`);
    return;
  }
  game.moves.push(...cells);
  if (stones === 0) {
    game.openingNotes.push(`The engine placed ${named()} (Black, White, Black).`);
    game.opening.phase = 'choose-after-three';
    afterPositionChange();
  } else if (stones === 3 && cells.length === 2) {
    game.openingNotes.push(`The engine placed the 4th and 5th stones at ${named()}: it leaves the colour to you.`);
    game.opening.phase = 'choose-after-five';
    afterPositionChange();
  } else if (cells.length === 0) {
    endOpening(WHITE, `The engine swapped: it plays Black, you play White and place the ${stones === 3 ? '4th' : '6th'} stone.`);
  } else {
    endOpening(BLACK, `The engine took White and placed the ${stones === 3 ? '4th' : '6th'} stone at ${named()}: you play Black.`);
  }
}

// The opening is over: the person plays `colour` and the game goes on.
function endOpening(colour, note) {
  game.opening = null;
  game.fixedPly = game.moves.length;
  game.openingNotes.push(note);
  $('human').value = game.human = colour === BLACK ? 'black' : 'white';
  afterPositionChange();
}

function failOpening(message) {
  game.opening = null;
  game.fixedPly = game.moves.length;
  game.over = { message: `${message} Start a new game.`, line: [] };
  afterPositionChange();
}

function renderChoices() {
  const box = $('choices');
  box.textContent = '';
  const choices = game.opening && !thinking() && SWAP2_CHOICES[game.opening.phase];
  box.hidden = !choices;
  for (const [id, label, choose] of choices || []) {
    const button = document.createElement('button');
    button.type = 'button';
    button.id = id;
    button.textContent = label;
    button.addEventListener('click', choose);
    box.appendChild(button);
  }
}

// ---------------------------------------------------------------- the move list

function moveListText() {
  return Notation.formatMoves(game.moves, game.size, numericCells());
}

function setUpPosition() {
  let moves;
  try {
    moves = Notation.parseMoves($('moves').value, game.size);
  } catch (error) {
    showStatus(error.message, 'error');
    return;
  }
  cancelThinking();
  game.moves = [];
  game.over = null;
  game.opening = null;
  game.fixedPly = 0;
  game.openingNotes = [];
  game.generation++;
  for (const move of moves) {
    game.moves.push(move);
    const five = fiveThrough(move.x, move.y, colourOfPly(game.moves.length - 1));
    if (five) {
      game.over = { message: `${colourName(colourOfPly(game.moves.length - 1))} has five in a row.`, line: five };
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
  analysis.pv = [];
  for (const id of ['a-depth', 'a-value', 'a-nodes', 'a-nps']) $(id).textContent = '–';
  renderAnalysisText();
}

function renderAnalysisText() {
  $('a-best').textContent = analysis.best ? cellText(analysis.best) : '–';
  $('a-pos').textContent = analysis.pos ? cellText(analysis.pos) : '–';
  $('a-pv').textContent = cellsText(analysis.pv);
}

function parsePoint(text) {
  const match = /^(\d+),(\d+)$/.exec(text.trim());
  return match ? { x: Number(match[1]), y: Number(match[2]) } : null;
}

// The cells of a pv up to the first that is not one.
function parsePv(text) {
  const cells = [];
  for (const word of (text || '').trim().split(/\s+/)) {
    const cell = parsePoint(word);
    if (!cell) break;
    cells.push(cell);
  }
  return cells;
}

function formatCount(n) {
  if (n >= 1e9) return `${(n / 1e9).toFixed(2)} G`;
  if (n >= 1e6) return `${(n / 1e6).toFixed(2)} M`;
  if (n >= 1e3) return `${(n / 1e3).toFixed(1)} k`;
  return String(n);
}

// A value from the side to move's view: "+120", "-35", "win in 5", "none".
function formatValue(value) {
  if (/^-?\d+$/.test(value)) return `${Number(value) > 0 ? '+' : ''}${value}`;
  return value === 'none' ? '–' : value;
}

// MESSAGE lines: the live marks and iteration lines of INFO show_detail for a
// move or YXNBEST, and YXNBEST's ranked lines.
function onMessage(text) {
  const request = liveRequest();
  if (!request) return;
  if (request.kind === 'nbest') onNbestMessage(text);
  else if (request.kind === 'move') onThinkMessage(text);
}

function onThinkMessage(text) {
  let match;
  if ((match = /^REALTIME (POS|DONE|BEST|LOST) (\d+,\d+)/.exec(text))) {
    const point = parsePoint(match[2]);
    if (match[1] === 'POS') analysis.pos = point;
    else if (match[1] === 'BEST') analysis.best = point;
    else if (match[1] === 'LOST') analysis.lost.add(`${point.x},${point.y}`);
    renderAnalysisText();
    renderAnalysisMarks();
  } else if (/^REALTIME REFRESH/.test(text)) {
    analysis.lost = new Set();
    analysis.pos = null;
    renderAnalysisText();
    renderAnalysisMarks();
  } else if ((match = /^depth (\d+) value (.+?) nodes (\d+) nps (\d+) time (\d+)(?: pv ?(.*))?$/.exec(text))) {
    const side = colourName(analysis.colour);
    $('a-depth').textContent = match[1];
    const value = match[2];
    $('a-value').textContent = /^-?\d+$/.test(value) ? `${formatValue(value)} for ${side}` : `${side}: ${value}`;
    $('a-nodes').textContent = formatCount(Number(match[3]));
    $('a-nps').textContent = `${formatCount(Number(match[4]))}/s · ${(Number(match[5]) / 1000).toFixed(1)} s`;
    analysis.pv = parsePv(match[6]);
    if (analysis.pv.length) analysis.best = analysis.pv[0];
    renderAnalysisText();
    renderAnalysisMarks();
  }
}

// ---------------------------------------------------------------- the N best moves

function clearNbest() {
  const running = engine.thinks.find((think) => think.kind === 'nbest' && !think.cancelled);
  if (running) {
    send('YXSTOP');
    running.cancelled = true;
  }
  nbest.lines = [];
  nbest.generation = -1;
}

function findBestMoves() {
  if (game.over || thinking() || game.opening) return;
  const colour = sideToMove();
  clearNbest();
  nbest.generation = game.generation;
  nbest.ply = game.moves.length;
  nbest.colour = colour;
  nbest.count = Number($('nbest-count').value);
  sendThreadCount();
  syncEngine(colour, false);
  send(`YXNBEST ${nbest.count}`);
  pushRequest('nbest');
  render();
}

// A position can have fewer moves to weigh than were asked for (one on an
// empty board, the cell that makes or stops a five): then ask for those.
function askFewerBestMoves(line) {
  const match = /takes 1 to (\d+) moves/.exec(line);
  const most = match ? Number(match[1]) : 0;
  if (most < 1 || most >= nbest.count) return false;
  nbest.count = most;
  send(`YXNBEST ${most}`);
  pushRequest('nbest');
  render();
  return true;
}

function showsNbest() {
  return nbest.generation === game.generation && nbest.ply === game.moves.length;
}

// The iteration lines (show_detail) give each rank as it is searched; the
// ranked lines at the end give the answer.
function onNbestMessage(text) {
  let match;
  if ((match = /^depth (\d+) multipv (\d+) value (.+?) nodes \d+ nps \d+ time \d+(?: pv ?(.*))?$/.exec(text))) {
    setNbestLine(Number(match[2]), match[3], Number(match[1]), match[4]);
  } else if ((match = /^nbest (\d+) value (.+?) depth (\d+)(?: pv ?(.*))?$/.exec(text))) {
    // The first ranked line replaces what the iterations showed.
    if (match[1] === '1') nbest.lines = [];
    setNbestLine(Number(match[1]), match[2], Number(match[3]), match[4]);
  }
}

function setNbestLine(rank, value, depth, pvText) {
  const pv = parsePv(pvText);
  if (rank < 1 || rank > nbest.count || !pv.length) return;
  nbest.lines[rank - 1] = { value, depth, pv };
  renderNbest();
  renderAnalysisMarks();
}

// The best move ends the answer; with no ranked line it is all there is.
function onNbestDone(line) {
  const best = parsePoint(line);
  if (!nbest.lines.filter(Boolean).length && best) nbest.lines = [{ value: 'none', depth: null, pv: [best] }];
}

function renderNbest() {
  const rows = $('nbest-rows');
  rows.textContent = '';
  const shown = showsNbest();
  const running = liveRequest() && liveRequest().kind === 'nbest';
  const fewer = nbest.count < Number($('nbest-count').value) ? `, only ${nbest.count} to weigh` : '';
  $('nbest-side').textContent = shown ? `for ${colourName(nbest.colour)}${fewer}${running ? ' (searching…)' : ''}` : '';
  if (!shown) return;
  nbest.lines.forEach((line, i) => {
    if (!line) return;
    const row = document.createElement('tr');
    row.className = 'nbest-row';
    row.dataset.rank = i + 1;
    for (const text of [i + 1, cellText(line.pv[0]), formatValue(line.value), line.depth || '–', cellsText(line.pv.slice(1))]) {
      const cell = document.createElement('td');
      cell.textContent = text;
      row.appendChild(cell);
    }
    rows.appendChild(row);
  });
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

// Protocol numbers label the columns along the top and the rows down the
// left from 0; players' names put the letters along the bottom and count the
// rows up from 1 there.
function renderLabels(board, n, margin, labelSize) {
  const numeric = numericCells();
  const columnY = numeric ? -margin * 0.56 : n - 1 + margin * 0.56;
  for (let i = 0; i < n; i++) {
    const column = svg('text', { x: i, y: columnY, class: 'label column', 'font-size': labelSize }, board);
    column.textContent = numeric ? i : Notation.columnName(i);
    const row = svg('text', { x: -margin * 0.62, y: i, class: 'label row', 'font-size': labelSize }, board);
    row.textContent = numeric ? i : n - i;
  }
}

function render() {
  const n = game.size;
  const board = $('board');
  board.textContent = '';
  // Small boards have big cells: narrower margins and smaller labels.
  const margin = n <= 9 ? 0.8 : 1.1;
  const labelSize = n <= 9 ? 0.24 : 0.36;
  const side = n - 1 + margin + 0.7;
  // The labels' margin is at the top for protocol numbers, else at the bottom.
  const top = numericCells() ? -margin : -0.7;
  board.setAttribute('viewBox', `${-margin} ${top} ${side} ${side}`);
  svg('rect', { x: -margin, y: top, width: side, height: side, rx: 0.3, class: 'wood' }, board);
  const grid = svg('g', { class: 'grid' }, board);
  for (let i = 0; i < n; i++) {
    svg('line', { x1: 0, y1: i, x2: n - 1, y2: i }, grid);
    svg('line', { x1: i, y1: 0, x2: i, y2: n - 1 }, grid);
  }
  renderLabels(board, n, margin, labelSize);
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
  $('moves').placeholder = numericCells()
    ? 'x,y pairs in playing order, Black first, e.g. 7,7 8,6 8,8'
    : 'cells in playing order, Black first, e.g. h8 i9 i7 (or x,y pairs)';
  updateStatus();
  renderChoices();
  renderPlayers();
  renderAnalysisText();
  renderNbest();
  $('opening-note').textContent = game.openingNotes.join(' ');
  $('opening-note').hidden = !game.openingNotes.length;
  const busy = thinking();
  $('stop').disabled = !busy;
  $('undo').disabled = game.moves.length <= game.fixedPly || !!game.opening;
  $('engine-move').disabled = !!game.over || busy || !!game.opening;
  $('human').disabled = !!game.opening;
  $('nbest-run').disabled = !!game.over || busy || !!game.opening || !engine.ready;
}

function renderAnalysisMarks() {
  const group = $('analysis-marks');
  if (!group) return;
  group.textContent = '';
  if (showsNbest()) {
    nbest.lines.forEach((line, i) => {
      if (!line) return;
      const { x, y } = line.pv[0];
      const mark = svg('g', { class: 'nbest-mark', 'data-rank': i + 1, 'data-x': x, 'data-y': y }, group);
      svg('circle', { cx: x, cy: y, r: 0.4 }, mark);
      svg('text', { x, y }, mark).textContent = i + 1;
    });
  }
  const request = liveRequest();
  if (!request || request.kind !== 'move') return;
  for (const key of analysis.lost) {
    const [x, y] = key.split(',').map(Number);
    svg('circle', { cx: x, cy: y, r: 0.1, class: 'lost-mark' }, group);
  }
  if (analysis.best) svg('circle', { cx: analysis.best.x, cy: analysis.best.y, r: 0.36, class: 'best-mark' }, group);
  if (analysis.pos) svg('circle', { cx: analysis.pos.x, cy: analysis.pos.y, r: 0.12, class: 'pos-mark' }, group);
}

// Who plays which colour, always in view.
function renderPlayers() {
  const box = $('players');
  box.textContent = '';
  for (const colour of [BLACK, WHITE]) {
    const entry = document.createElement('span');
    entry.className = `player ${colour === BLACK ? 'black' : 'white'}${!game.over && !game.opening && sideToMove() === colour ? ' to-move' : ''}`;
    let who = 'engine';
    if (game.opening) who = 'to be chosen';
    else if (humanColour() === colour) who = 'you';
    entry.textContent = `${colourName(colour)}: ${who}`;
    box.appendChild(entry);
  }
}

function showStatus(text, kind) {
  const status = $('status');
  status.textContent = text;
  status.className = `status ${kind || ''}`;
}

function updateStatus() {
  if (!engine.ready) return;
  const rule = RULES[game.rule];
  const request = liveRequest();
  if (game.over) {
    showStatus(game.over.message, 'over');
  } else if (request && request.kind === 'nbest') {
    showStatus(`Searching the ${nbest.count} best moves for ${colourName(nbest.colour)}…`, 'thinking');
  } else if (game.opening) {
    showStatus(...swap2Status());
  } else if (thinking()) {
    showStatus(`${colourName(sideToMove())} (engine) is thinking…`, 'thinking');
  } else if (humanToMove()) {
    const forbid = game.forbidden && game.forbidden.size ? ` — × marks forbidden points` : '';
    showStatus(`Your move: ${colourName(sideToMove())} · ${rule}${forbid}`, 'yours');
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
  for (const id of ['size', 'rule', 'opening']) $(id).addEventListener('change', newGame);
  $('human').addEventListener('change', changeHumanSide);
  $('time').addEventListener('change', () => engine.ready && send(`INFO timeout_turn ${$('time').value}`));
  $('new-game').addEventListener('click', newGame);
  $('undo').addEventListener('click', undo);
  $('stop').addEventListener('click', stopThinking);
  $('engine-move').addEventListener('click', engineMove);
  $('numbers').addEventListener('change', render);
  $('numeric').addEventListener('change', render);
  $('nbest-run').addEventListener('click', findBestMoves);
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

// The board page in a real browser: Debian's chromium, headless, driven by
// playwright-core with the installed executable (no browser download).
//   node browser-test.js URL SCREENSHOT_DIR
// Prints one line per check and "browser: N passed, N failed"; exits non-zero
// on any failure.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const { chromium } = require('playwright-core');
const Notation = require('../notation.js');

const url = process.argv[2] || 'http://127.0.0.1:8015/';
const shots = process.argv[3] || '.';
const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';
const STOP_LIMIT_MS = 300;

let passed = 0;
let failed = 0;

async function check(name, body) {
  const started = Date.now();
  try {
    const note = await body();
    passed++;
    console.log(`ok   ${name} (${Date.now() - started} ms)${note ? ': ' + note : ''}`);
  } catch (error) {
    failed++;
    console.log(`FAIL ${name}: ${error.message.split('\n')[0]}`);
  }
}

function assert(condition, message) {
  if (!condition) throw new Error(message);
}

const stoneCount = (page) => page.locator('circle.stone').count();
const statusText = (page) => page.locator('#status').textContent();

async function waitForStatus(page, prefix, timeout = 30000) {
  await page.waitForFunction((text) => document.getElementById('status').textContent.startsWith(text), prefix, { timeout });
}

async function setUp(page, moves) {
  await page.fill('#moves', moves);
  await page.click('#setup');
}

// The stones on the board in playing order: {x, y, colour}.
async function stonesOnBoard(page) {
  return page.evaluate(() => game.moves.map((move, i) => {
    const stone = document.querySelector(`circle.stone[data-x="${move.x}"][data-y="${move.y}"]`);
    return { x: move.x, y: move.y, colour: stone ? stone.classList[1] : 'none', expected: i % 2 ? 'white' : 'black' };
  }));
}

// Each stone drawn once, on its own cell, in its colour: Black, White, Black...
async function assertLegalStones(page, count) {
  const stones = await stonesOnBoard(page);
  assert(stones.length === count, `${count} stones, found ${stones.length}`);
  assert(new Set(stones.map((s) => `${s.x},${s.y}`)).size === count, 'a cell holds two stones');
  assert(stones.every((s) => s.x >= 0 && s.y >= 0 && s.x < 15 && s.y < 15), 'a stone off the board');
  const wrong = stones.find((s) => s.colour !== s.expected);
  assert(!wrong, `the stone at ${wrong && `${wrong.x},${wrong.y}`} is ${wrong && wrong.colour}`);
  assert((await page.locator('circle.stone').count()) === count, 'a stone drawn twice');
}

// The players line: "Black: you", "White: engine".
async function assertPlayers(page, human) {
  const text = await page.locator('#players').textContent();
  const engine = human === 'Black' ? 'White' : 'Black';
  assert(text.includes(`${human}: you`) && text.includes(`${engine}: engine`), `players: ${text}`);
}

// Every line between the page and the engine from now on, in sentLines and
// receivedLines: the page's log keeps only the latest.
async function recordLines(page) {
  await page.evaluate(() => {
    window.sentLines = [];
    window.receivedLines = [];
    const post = engine.worker.postMessage.bind(engine.worker);
    engine.worker.postMessage = (line) => {
      sentLines.push(line);
      post(line);
    };
    const receive = onEngineLine;
    window.onEngineLine = (line) => {
      receivedLines.push(line);
      receive(line);
    };
  });
}

// The lines the page last sent in a block of `command` (BOARD, SWAP2BOARD),
// up to DONE; null if it sent none.
async function lastBlock(page, command) {
  return page.evaluate((word) => {
    const sent = sentLines;
    const start = sent.lastIndexOf(word);
    if (start < 0) return null;
    const end = sent.indexOf('DONE', start);
    return sent.slice(start + 1, end);
  }, command);
}

// The engine's record before its move: who 1 on exactly the stones of its colour.
async function assertEngineColour(page, colour) {
  const block = await lastBlock(page, 'BOARD');
  assert(block, 'no BOARD sent');
  block.forEach((line, i) => {
    const own = (i % 2 ? 'White' : 'Black') === colour;
    assert(line.endsWith(own ? ',1' : ',2'), `BOARD line ${i + 1} "${line}" for an engine playing ${colour}`);
  });
}

const NEAR_CENTRE = [[6, 6], [8, 8], [6, 8], [8, 6], [5, 5], [9, 9], [5, 9], [9, 5], [7, 5], [5, 7], [7, 9], [9, 7], [4, 4], [10, 10]];

async function firstEmptyCell(page, cells = NEAR_CENTRE) {
  for (const [x, y] of cells) {
    if ((await page.locator(`circle.stone[data-x="${x}"][data-y="${y}"]`).count()) === 0) return [x, y];
  }
  throw new Error('no empty cell near the centre');
}

// One of our moves on an empty cell; then the engine's answer.
async function playAndAwaitAnswer(page, stones) {
  const [x, y] = await firstEmptyCell(page);
  await page.click(`g.cell[data-x="${x}"][data-y="${y}"]`);
  await waitForStatus(page, 'Your move');
  await assertLegalStones(page, stones + 2);
}

// A stand-in for the engine worker that answers from a script, so that every
// branch of the page's Swap2 and N-best handling can be driven: SWAP2BOARD
// gets answers.swap2[number of stones], YXNBEST the lines answers.nbest, and
// a move request the first empty cell from the top left.
function scriptedEngine(answers) {
  const engine = (script) => {
    let size = 15;
    let stones = new Set();
    let block = null;
    let blockCommand = '';
    const say = (line) => postMessage({ line });
    const play = () => {
      for (let y = 0; y < size; y++) {
        for (let x = 0; x < size; x++) {
          if (!stones.has(`${x},${y}`)) {
            stones.add(`${x},${y}`);
            say(`${x},${y}`);
            return;
          }
        }
      }
    };
    onmessage = (event) => {
      const line = event.data.trim();
      const [word, argument] = line.split(/\s+/);
      if (block) {
        if (line !== 'DONE') {
          block.push(line.split(',').slice(0, 2).join(','));
        } else if (blockCommand === 'SWAP2BOARD') {
          say(script.swap2[block.length] || `ERROR no answer to ${block.length} stones`);
          block = null;
        } else {
          stones = new Set(block);
          block = null;
          if (blockCommand === 'BOARD') play();
        }
      } else if (['BOARD', 'YXBOARD', 'SWAP2BOARD'].includes(word)) {
        block = [];
        blockCommand = word;
      } else if (word === 'START' || word === 'RESTART') {
        if (word === 'START') size = Number(argument);
        stones = new Set();
        say('OK');
      } else if (word === 'BEGIN') {
        play();
      } else if (word === 'TURN') {
        stones.add(argument);
        play();
      } else if (word === 'YXNBEST') {
        for (const reply of script.nbest || []) say(reply);
      } else if (word === 'YXSHOWFORBID') {
        say('FORBID ');
      }
    };
    postMessage({ ready: true });
  };
  return `'use strict';\n(${engine})(${JSON.stringify(answers)});\n`;
}

async function scriptedPage(browser, answers, errors) {
  const page = await browser.newPage();
  page.on('pageerror', (error) => errors.push(error.message));
  await page.route('**/engine-worker.js', (route) => route.fulfill({
    contentType: 'text/javascript',
    headers: { 'Cross-Origin-Embedder-Policy': 'require-corp', 'Cross-Origin-Opener-Policy': 'same-origin' },
    body: scriptedEngine(answers),
  }));
  await page.goto(url);
  await waitForStatus(page, 'Your move', 10000);
  await recordLines(page);
  return page;
}

// Swap2 against the scripted engine: its answers, our steps (a button's id or
// a cell to click), then the colour we play, the stones on the board, and
// whether the engine has made a move after the opening; `fixed` stones are
// the opening's, which Undo does not take back.
const OPENING = [[7, 7], [8, 7], [9, 9]];
const SWAP2_SCRIPTS = [
  { name: 'the engine opens, we take Black', opening: 'swap2-engine', swap2: { 0: '7,7 8,7 9,9' },
    steps: ['#swap2-black'], human: 'Black', stones: 4, fixed: 3, engineMoved: true, note: /^The engine placed h8 i8 j6 \(Black, White, Black\)\. You took Black/ },
  { name: 'the engine opens, we take White', opening: 'swap2-engine', swap2: { 0: '7,7 8,7 9,9' },
    steps: ['#swap2-white', [6, 6]], human: 'White', stones: 5, fixed: 3, engineMoved: true, note: /h8 i8 j6 .*You took White/ },
  { name: 'we add the 4th and 5th, the engine swaps', opening: 'swap2-engine', swap2: { 0: '7,7 8,7 9,9', 5: 'SWAP' },
    steps: ['#swap2-two', [6, 6], [6, 8]], human: 'White', stones: 5, fixed: 5, engineMoved: false, note: /swapped: it plays Black/ },
  { name: 'we add the 4th and 5th, the engine takes White', opening: 'swap2-engine', swap2: { 0: '7,7 8,7 9,9', 5: '0,0' },
    steps: ['#swap2-two', [6, 6], [6, 8]], human: 'Black', stones: 6, fixed: 6, engineMoved: false, note: /took White and placed the 6th stone at a15/ },
  { name: 'we open, the engine swaps', opening: 'swap2-you', swap2: { 3: 'SWAP' },
    steps: [[7, 7], [8, 7], [9, 9]], human: 'White', stones: 3, fixed: 3, engineMoved: false, note: /swapped: it plays Black/ },
  { name: 'we open, the engine takes White with the 4th stone', opening: 'swap2-you', swap2: { 3: '0,0' },
    steps: [[7, 7], [8, 7], [9, 9]], human: 'Black', stones: 4, fixed: 4, engineMoved: false, note: /took White and placed the 4th stone at a15/ },
  { name: 'we open, the engine adds two stones, we take Black', opening: 'swap2-you', swap2: { 3: '0,0 1,0' },
    steps: [[7, 7], [8, 7], [9, 9], '#swap2-black'], human: 'Black', stones: 6, fixed: 5, engineMoved: true, note: /You took Black/ },
  { name: 'we open, the engine adds two stones, we take White', opening: 'swap2-you', swap2: { 3: '0,0 1,0' },
    steps: [[7, 7], [8, 7], [9, 9], '#swap2-white'], human: 'White', stones: 5, fixed: 5, engineMoved: false, note: /You took White/ },
];

async function runSwap2Script(browser, script, errors) {
  const page = await scriptedPage(browser, { swap2: script.swap2 }, errors);
  try {
    await page.selectOption('#opening', script.opening);
    for (const step of script.steps) {
      if (typeof step === 'string') await page.click(step);
      else await page.click(`g.cell[data-x="${step[0]}"][data-y="${step[1]}"]`);
    }
    await waitForStatus(page, `Your move: ${script.human}`, 5000);
    await assertLegalStones(page, script.stones);
    await assertPlayers(page, script.human);
    const stones = await stonesOnBoard(page);
    assert(OPENING.every(([x, y], i) => stones[i].x === x && stones[i].y === y), 'the three opening stones kept their places');
    const note = await page.locator('#opening-note').textContent();
    assert(script.note.test(note), `the engine's choice shown: "${note}"`);
    // Each SWAP2BOARD carried the stones then on the board.
    const asked = await lastBlock(page, 'SWAP2BOARD');
    const last = Math.max(...Object.keys(script.swap2).map(Number));
    assert(asked && asked.length === last, `the last SWAP2BOARD held ${asked && asked.length} stones, not ${last}`);
    if (script.engineMoved) await assertEngineColour(page, script.human === 'Black' ? 'White' : 'Black');
    // Undo takes back moves after the opening only.
    assert((await page.locator('#undo').isDisabled()) === (script.stones === script.fixed), 'Undo and the opening\'s stones');
  } finally {
    await page.close();
  }
}

// Answers the page must refuse, ending the game with the reason.
const SWAP2_REFUSED = [
  { opening: 'swap2-engine', swap2: { 0: '7,7' }, steps: [], status: /answer "7,7" does not fit 0 stones/ },
  { opening: 'swap2-you', swap2: { 3: '8,7' }, steps: [[7, 7], [8, 7], [9, 9]], status: /answer "8,7" does not fit 3 stones/ },
  { opening: 'swap2-you', swap2: { 3: '0,0 0,0' }, steps: [[7, 7], [8, 7], [9, 9]], status: /does not fit 3 stones/ },
  { opening: 'swap2-engine', swap2: {}, steps: [], status: /refused the Swap2 opening: ERROR no answer to 0 stones/ },
];

async function runRefusedSwap2(browser, script, errors) {
  const page = await scriptedPage(browser, { swap2: script.swap2 }, errors);
  try {
    await page.selectOption('#opening', script.opening);
    for (const [x, y] of script.steps) await page.click(`g.cell[data-x="${x}"][data-y="${y}"]`);
    await page.waitForFunction((source) => new RegExp(source).test(document.getElementById('status').textContent),
      script.status.source, { timeout: 5000 });
    assert((await page.locator('#choices button').count()) === 0, 'no choice is offered');
    assert((await page.locator('.cells.playable').count()) === 0, 'the board takes no move');
    assert((await stoneCount(page)) === script.steps.length, 'the answer placed no stone');
  } finally {
    await page.close();
  }
}

// YXNBEST against the scripted engine: an iteration line first, then the
// ranked lines that replace it, then the best move.
const NBEST_SCRIPT = [
  'MESSAGE depth 5 multipv 1 value 30 nodes 100 nps 1000 time 100 pv 9,9 6,6',
  'MESSAGE nbest 1 value 120 depth 11 pv 7,7 8,8 6,6',
  'MESSAGE nbest 2 value win in 7 depth 10 pv 6,8 7,8',
  'MESSAGE nbest 3 value -10 depth 10 pv 8,6',
  '7,7',
];

async function runScriptedNbest(browser, errors) {
  const page = await scriptedPage(browser, { nbest: NBEST_SCRIPT }, errors);
  try {
    await page.click('#nbest-run');
    await waitForStatus(page, 'Your move', 5000);
    const table = () => page.locator('tr.nbest-row').evaluateAll((rows) => rows.map((row) =>
      [...row.cells].map((cell) => cell.textContent).join(' | ')));
    const marks = () => page.locator('g.nbest-mark').evaluateAll((all) => all.map((mark) =>
      `${mark.dataset.rank}@${mark.dataset.x},${mark.dataset.y}:${mark.textContent}`));
    let rows = await table();
    const expected = ['1 | h8 | +120 | 11 | i7 g9', '2 | g7 | win in 7 | 10 | h7', '3 | i9 | -10 | 10 | –'];
    assert(rows.join('\n') === expected.join('\n'), `table:\n${rows.join('\n')}`);
    assert((await marks()).join(' ') === '1@7,7:1 2@6,8:2 3@8,6:3', `marks ${(await marks()).join(' ')}`);
    assert(/for Black/.test(await page.locator('#nbest-side').textContent()), 'whose values they are');
    await page.check('#numeric');
    rows = await table();
    assert(rows[0] === '1 | 7,7 | +120 | 11 | 8,8 6,6', `in protocol numbers: ${rows[0]}`);
    await page.uncheck('#numeric');
    // A move changes the position: the marks and the table go.
    await page.click('g.cell[data-x="7"][data-y="7"]');
    await waitForStatus(page, 'Your move', 5000);
    assert((await marks()).length === 0 && (await table()).length === 0, 'the marks outlived the position');
  } finally {
    await page.close();
  }
}

async function main() {
  fs.mkdirSync(shots, { recursive: true });
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'morvik-chromium-'));
  // A fresh, empty profile each run.
  const browser = await chromium.launchPersistentContext(profile, {
    executablePath: CHROMIUM,
    headless: true,
    viewport: { width: 1280, height: 860 },
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
  });
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));

  try {
    await check('the page loads and the engine starts', async () => {
      await page.goto(url);
      assert(await page.evaluate(() => self.crossOriginIsolated), 'the page is not cross-origin isolated');
      await waitForStatus(page, 'Your move', 30000);
      assert((await page.locator('g.cell').count()) === 15 * 15, 'a 15x15 board of cells');
      await recordLines(page);
    });

    // The engine's answers depend on how deep it gets in the time, so each
    // of our moves is the first of a few cells that is still empty.
    const ourMoves = [];
    async function firstEmpty(cells) {
      for (const [x, y] of cells) {
        if ((await page.locator(`circle.stone[data-x="${x}"][data-y="${y}"]`).count()) === 0) return [x, y];
      }
      throw new Error(`no empty cell among ${cells.map((c) => c.join(',')).join(' ')}`);
    }

    await check('clicked moves are played and the engine answers each', async () => {
      await page.selectOption('#time', '1000');
      const choices = [[[7, 7]], [[8, 6], [6, 6], [8, 8]], [[6, 8], [8, 8], [6, 6], [9, 5], [5, 9]]];
      for (let i = 0; i < choices.length; i++) {
        const [x, y] = await firstEmpty(choices[i]);
        ourMoves.push([x, y]);
        await page.click(`g.cell[data-x="${x}"][data-y="${y}"]`);
        await waitForStatus(page, 'Your move');
        const stones = 2 * (i + 1);
        assert((await stoneCount(page)) === stones, `${stones} stones after ${x},${y}, found ${await stoneCount(page)}`);
      }
      // The list names cells as players do: h8 is 7,7.
      const moves = (await page.inputValue('#moves')).trim().split(/\s+/);
      const names = ourMoves.map(([x, y]) => Notation.cellName(x, y, 15));
      assert(moves.length === 6 && moves[0] === names[0] && moves[2] === names[1] && moves[4] === names[2],
        `move list ${moves.join(' ')}, ours ${names.join(' ')}`);
      assert((await page.locator('.last-mark').count()) === 1, 'one last-move mark');
      await page.screenshot({ path: path.join(shots, 'freestyle-game.png') });
    });

    await check('undo takes back the engine move and ours', async () => {
      await page.click('#undo');
      await waitForStatus(page, 'Your move');
      assert((await stoneCount(page)) === 4, `4 stones after undo, found ${await stoneCount(page)}`);
      const [x, y] = ourMoves[2];
      await page.click(`g.cell[data-x="${x}"][data-y="${y}"]`);
      await waitForStatus(page, 'Your move');
      assert((await stoneCount(page)) === 6, 'the engine answers after undo');
    });

    await check('a Renju position shows Black\'s forbidden points', async () => {
      await page.selectOption('#rule', '4');
      await waitForStatus(page, 'Your move');
      // Black to move; 9,9 would make two open threes.
      await setUp(page, '7,9 0,0 8,9 0,14 9,7 14,0 9,8 14,14');
      await page.waitForSelector('g.forbid-mark[data-x="9"][data-y="9"]', { timeout: 15000 });
      await page.screenshot({ path: path.join(shots, 'renju-forbidden.png') });
      return `${await page.locator('g.forbid-mark').count()} marked`;
    });

    await check('playing a forbidden point loses with a clear message', async () => {
      await page.click('g.cell[data-x="9"][data-y="9"]');
      await page.waitForFunction(() => /Black \(you\) played on a forbidden point.*White \(engine\) wins/.test(document.getElementById('status').textContent));
      assert((await page.locator('.win-ring').count()) === 1, 'the forbidden move is ringed');
    });

    await check('a five ends the game and shows the line', async () => {
      await page.selectOption('#rule', '0');
      await waitForStatus(page, 'Your move');
      await setUp(page, '3,3 0,0 4,3 0,2 5,3 0,4 6,3 0,6 7,3');
      await page.waitForFunction(() => /five in a row/.test(document.getElementById('status').textContent));
      assert((await page.locator('.win-ring').count()) === 5, 'five stones ringed');
      assert((await page.locator('.win-line').count()) === 1, 'the winning line is drawn');
      await page.screenshot({ path: path.join(shots, 'five.png') });
    });

    await check(`Stop during a long think brings the move within ${STOP_LIMIT_MS} ms`, async () => {
      await page.selectOption('#time', '1000');
      await page.click('#new-game');
      await waitForStatus(page, 'Your move');
      await page.click('g.cell[data-x="7"][data-y="7"]');
      await waitForStatus(page, 'Your move');
      // The engine's second move is a long think: five minutes.
      await page.selectOption('#time', '300000');
      for (const [x, y] of [[8, 6], [6, 8], [8, 8], [6, 6]]) {
        const cell = page.locator(`g.cell:not(.taken)[data-x="${x}"][data-y="${y}"]`);
        if (await cell.count()) {
          await cell.click();
          break;
        }
      }
      await waitForStatus(page, 'White (engine) is thinking');
      await page.waitForTimeout(1500);
      assert((await stoneCount(page)) === 3, 'the engine is still thinking');
      // The analysis panel reads the engine's show_detail lines; these are fed
      // in as if the engine had sent them, so the check holds for any engine.
      // The panel is read in the same task: the real engine's own depth lines
      // keep arriving and would overwrite it between two calls.
      const shown = await page.evaluate(() => {
        for (const line of ['MESSAGE REALTIME REFRESH', 'MESSAGE REALTIME POS 6,6', 'MESSAGE REALTIME BEST 8,8',
          'MESSAGE REALTIME LOST 0,0', 'MESSAGE depth 9 value win in 3 nodes 1234567 nps 400000 time 3086 pv 8,8 9,9 6,6']) {
          onEngineLine(line);
        }
        const text = (id) => document.getElementById(id).textContent;
        return {
          depth: text('a-depth'),
          value: text('a-value'),
          pv: text('a-pv'),
          best: document.querySelectorAll('.best-mark').length,
          pos: document.querySelectorAll('.pos-mark').length,
        };
      });
      assert(shown.depth === '9', 'depth shown');
      assert(/win in 3/.test(shown.value), 'value shown');
      assert(shown.pv === 'i7 j6 g9', `best line shown, as players name the cells: ${shown.pv}`);
      assert(shown.best === 1 && shown.pos === 1, 'best move and searched move marked on the board');
      await page.screenshot({ path: path.join(shots, 'thinking.png') });
      const elapsed = await page.evaluate(() => new Promise((resolve) => {
        const board = document.getElementById('board');
        const started = performance.now();
        const observer = new MutationObserver(() => {
          if (board.querySelectorAll('circle.stone').length === 4) {
            observer.disconnect();
            resolve(performance.now() - started);
          }
        });
        observer.observe(board, { childList: true, subtree: true });
        document.getElementById('stop').click();
      }));
      assert(elapsed <= STOP_LIMIT_MS, `the move came after ${elapsed.toFixed(0)} ms`);
      return `move after ${elapsed.toFixed(0)} ms`;
    });

    await check('the engine searches with the threads chosen', async () => {
      await page.selectOption('#threads', '2');
      await page.selectOption('#time', '1000');
      await page.click('#new-game');
      await waitForStatus(page, 'Your move');
      await page.click('g.cell[data-x="7"][data-y="7"]');
      await waitForStatus(page, 'Your move');
      const logged = (pattern) => page.waitForFunction((source) => new RegExp(source).test(document.getElementById('log').textContent),
        pattern.source, { timeout: 15000 });
      await logged(/> INFO thread_num 2/);
      await logged(/MESSAGE played \S+ depth \d+ value .* threads 2/);
    });

    await check('cells are named as players read them, or in protocol numbers on request', async () => {
      await page.selectOption('#time', '1000');
      await page.click('#new-game');
      await waitForStatus(page, 'Your move');
      const labels = () => page.evaluate(() => {
        const texts = (selector) => [...document.querySelectorAll(selector)];
        return {
          columns: texts('text.label.column').map((t) => t.textContent).join(' '),
          rows: texts('text.label.row').map((t) => t.textContent).join(' '),
          // The row labelled 1 is the bottom line of the grid.
          rowOne: texts('text.label.row').filter((t) => t.textContent === '1').map((t) => t.getAttribute('y')).join(),
        };
      });
      let shown = await labels();
      assert(shown.columns === 'a b c d e f g h i j k l m n o', `columns ${shown.columns}`);
      assert(shown.rows === '15 14 13 12 11 10 9 8 7 6 5 4 3 2 1', `rows ${shown.rows}`);
      assert(shown.rowOne === '14', `row 1 at y ${shown.rowOne}`);
      await setUp(page, 'h8 i9 i7');
      await waitForStatus(page, 'Your move');
      for (const [x, y, colour] of [[7, 7, 'black'], [8, 6, 'white'], [8, 8, 'black']]) {
        assert(await page.locator(`circle.stone.${colour}[data-x="${x}"][data-y="${y}"]`).count() === 1, `${colour} at ${x},${y}`);
      }
      assert((await page.inputValue('#moves')).startsWith('h8 i9 i7 '), 'the list in players\' names');
      await page.check('#numeric');
      shown = await labels();
      assert(shown.columns === 'a b c d e f g h i j k l m n o'.split(' ').map((_, i) => i).join(' '), `columns ${shown.columns}`);
      assert(shown.rows === shown.columns && shown.rowOne === '1', `rows ${shown.rows}`);
      assert((await page.inputValue('#moves')).startsWith('7,7 8,6 8,8 '), 'the list in protocol numbers');
      await page.uncheck('#numeric');
      // A bad list is refused and changes nothing.
      await setUp(page, 'h8 p3');
      assert(/p3 is off the 15×15 board/.test(await statusText(page)), `status ${await statusText(page)}`);
      assert((await stoneCount(page)) === 4, 'the position changed');
      await page.selectOption('#size', '20');
      await waitForStatus(page, 'Your move');
      shown = await labels();
      assert(shown.columns.endsWith('r s t') && shown.rows.startsWith('20 19 '), `20x20: ${shown.columns} / ${shown.rows}`);
      await page.selectOption('#size', '15');
      await waitForStatus(page, 'Your move');
    });

    await check('the N best moves are listed with their values and marked with their ranks', async () => {
      await setUp(page, 'h8 i9 i7 g9');
      await waitForStatus(page, 'Your move');
      await page.selectOption('#nbest-count', '3');
      await page.click('#nbest-run');
      await waitForStatus(page, 'Searching the 3 best moves for Black');
      await waitForStatus(page, 'Your move', 15000);
      const marks = await page.locator('g.nbest-mark').evaluateAll((all) => all.map((mark) =>
        ({ rank: mark.dataset.rank, text: mark.textContent, x: Number(mark.dataset.x), y: Number(mark.dataset.y) })));
      assert(marks.map((mark) => mark.rank).join() === '1,2,3' && marks.every((mark) => mark.text === mark.rank),
        `ranks ${marks.map((mark) => mark.text).join()}`);
      assert(new Set(marks.map((mark) => `${mark.x},${mark.y}`)).size === 3, 'three different moves');
      for (const mark of marks) {
        assert(await page.locator(`circle.stone[data-x="${mark.x}"][data-y="${mark.y}"]`).count() === 0, 'a mark on a stone');
      }
      const rows = await page.locator('tr.nbest-row').evaluateAll((all) => all.map((row) => [...row.cells].map((cell) => cell.textContent)));
      assert(rows.length === 3, `${rows.length} rows`);
      rows.forEach((row, i) => {
        assert(row[1] === Notation.cellName(marks[i].x, marks[i].y, 15), `row ${i + 1} names ${row[1]}`);
        assert(/^([+-]\d+|0|win in \d+|loss in \d+)$/.test(row[2]), `row ${i + 1} value "${row[2]}"`);
      });
      assert(await page.evaluate(() => receivedLines.some((line) => /^MESSAGE nbest 3 value /.test(line))), 'the engine\'s third line');
      await page.screenshot({ path: path.join(shots, 'nbest.png') });
      // Our move on the best cell: the marks go at once.
      await page.click(`g.cell[data-x="${marks[0].x}"][data-y="${marks[0].y}"]`);
      assert((await page.locator('g.nbest-mark').count()) === 0, 'the marks outlived the position');
      await waitForStatus(page, 'Your move');
      await assertLegalStones(page, 6);
      return rows.map((row) => `${row[1]} ${row[2]}`).join(', ');
    });

    await check('an empty board has one best move to weigh, and the page asks for that one', async () => {
      await page.click('#new-game');
      await waitForStatus(page, 'Your move');
      await page.click('#nbest-run');
      await waitForStatus(page, 'Your move', 15000);
      const rows = await page.locator('tr.nbest-row').evaluateAll((all) => all.map((row) => row.cells[1].textContent));
      assert(rows.join() === 'h8', `rows ${rows.join()}`);
      assert(/only 1 to weigh/.test(await page.locator('#nbest-side').textContent()), 'says why there is one');
      assert(await page.evaluate(() => sentLines.includes('YXNBEST 1')), 'asked again for one');
    });

    await check('Swap2: the engine places three stones, we take Black, the game goes on', async () => {
      await page.selectOption('#opening', 'swap2-engine');
      await page.waitForSelector('#swap2-black', { timeout: 15000 });
      await assertLegalStones(page, 3);
      assert((await lastBlock(page, 'SWAP2BOARD')).length === 0, 'SWAP2BOARD with no stones');
      const note = await page.locator('#opening-note').textContent();
      assert(/^The engine placed [a-o]\d+ [a-o]\d+ [a-o]\d+ \(Black, White, Black\)\.$/.test(note), `note "${note}"`);
      assert((await page.locator('#choices button').count()) === 3, 'three choices');
      await page.screenshot({ path: path.join(shots, 'swap2-choice.png') });
      await page.click('#swap2-black');
      await waitForStatus(page, 'Your move: Black');
      await assertLegalStones(page, 4);
      await assertPlayers(page, 'Black');
      await assertEngineColour(page, 'White');
      await playAndAwaitAnswer(page, 4);
      return note;
    });

    await check('Swap2: the engine answers our three stones, the game goes on', async () => {
      await page.selectOption('#opening', 'swap2-you');
      await waitForStatus(page, 'Swap2: place the 1st stone (Black)');
      for (const [x, y] of [[7, 7], [8, 6], [8, 8]]) await page.click(`g.cell[data-x="${x}"][data-y="${y}"]`);
      assert((await lastBlock(page, 'SWAP2BOARD')).join(' ') === '7,7 8,6 8,8', 'SWAP2BOARD with our stones');
      await page.waitForFunction(() => /^Your move|^Swap2: choose your colour/.test(document.getElementById('status').textContent),
        null, { timeout: 15000 });
      const note = await page.locator('#opening-note').textContent();
      const stones = (await stonesOnBoard(page)).length;
      if (/swapped/.test(note)) {
        await assertPlayers(page, 'White');
        await assertLegalStones(page, 3);
      } else if (/took White/.test(note)) {
        await assertPlayers(page, 'Black');
        await assertLegalStones(page, 4);
      } else {
        assert(/4th and 5th stones/.test(note), `note "${note}"`);
        await assertLegalStones(page, 5);
        await page.click('#swap2-white');
        await waitForStatus(page, 'Your move: White');
        await assertPlayers(page, 'White');
      }
      await playAndAwaitAnswer(page, stones);
      await assertEngineColour(page, /took White/.test(note) ? 'White' : 'Black');
      await page.screenshot({ path: path.join(shots, 'swap2-answer.png') });
      return note;
    });

    await check('Swap2: we add the 4th and 5th stones, the engine chooses, the game goes on', async () => {
      await page.selectOption('#opening', 'swap2-engine');
      await page.waitForSelector('#swap2-two', { timeout: 15000 });
      await page.click('#swap2-two');
      await waitForStatus(page, 'Swap2: place the 4th stone (White)');
      for (let i = 0; i < 2; i++) {
        const [x, y] = await firstEmptyCell(page);
        await page.click(`g.cell[data-x="${x}"][data-y="${y}"]`);
      }
      assert((await lastBlock(page, 'SWAP2BOARD')).length === 5, 'SWAP2BOARD with five stones');
      await waitForStatus(page, 'Your move', 15000);
      const note = await page.locator('#opening-note').textContent();
      const swapped = /swapped/.test(note);
      assert(swapped || /took White and placed the 6th stone/.test(note), `note "${note}"`);
      await assertPlayers(page, swapped ? 'White' : 'Black');
      await assertLegalStones(page, swapped ? 5 : 6);
      await playAndAwaitAnswer(page, swapped ? 5 : 6);
      await assertEngineColour(page, swapped ? 'Black' : 'White');
      await page.selectOption('#opening', 'normal');
      await waitForStatus(page, 'Your move');
      return note;
    });

    await check('Swap2 and N best moves against a scripted engine: every branch', async () => {
      for (const script of SWAP2_SCRIPTS) {
        try {
          await runSwap2Script(browser, script, errors);
        } catch (error) {
          throw new Error(`${script.name}: ${error.message}`);
        }
      }
      for (const script of SWAP2_REFUSED) {
        try {
          await runRefusedSwap2(browser, script, errors);
        } catch (error) {
          throw new Error(`refusing ${script.swap2[script.steps.length] || 'an ERROR'}: ${error.message}`);
        }
      }
      await runScriptedNbest(browser, errors);
      return `${SWAP2_SCRIPTS.length} openings, ${SWAP2_REFUSED.length} refused answers`;
    });

    await check('no script errors on the page', async () => {
      assert(errors.length === 0, errors.join('; '));
    });
  } finally {
    await page.screenshot({ path: path.join(shots, 'page.png') }).catch(() => {});
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

main()
  .catch((error) => {
    failed++;
    console.log(`FAIL browser run: ${error.message}`);
  })
  .finally(() => {
    console.log(`browser: ${passed} passed, ${failed} failed`);
    process.exitCode = failed ? 1 : 0;
  });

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
        ourMoves.push(`${x},${y}`);
        await page.click(`g.cell[data-x="${x}"][data-y="${y}"]`);
        await waitForStatus(page, 'Your move');
        const stones = 2 * (i + 1);
        assert((await stoneCount(page)) === stones, `${stones} stones after ${x},${y}, found ${await stoneCount(page)}`);
      }
      const moves = (await page.inputValue('#moves')).trim().split(/\s+/);
      assert(moves.length === 6 && moves[0] === ourMoves[0] && moves[2] === ourMoves[1] && moves[4] === ourMoves[2],
        `move list ${moves.join(' ')}`);
      assert((await page.locator('.last-mark').count()) === 1, 'one last-move mark');
      await page.screenshot({ path: path.join(shots, 'freestyle-game.png') });
    });

    await check('undo takes back the engine move and ours', async () => {
      await page.click('#undo');
      await waitForStatus(page, 'Your move');
      assert((await stoneCount(page)) === 4, `4 stones after undo, found ${await stoneCount(page)}`);
      const [x, y] = ourMoves[2].split(',');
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
      assert(shown.pv === '8,8 9,9 6,6', 'best line shown');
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

// The browser build in headless Chromium, as a player meets it: the page from a
// plain static server on 127.0.0.1 reaches the main menu (the game's own line on
// the console) and draws it; a reward and a tap on "enter auction" later, a
// reload finds the money in IndexedDB and shows it. The same page served with
// cross-origin isolation starts too.
//   node browser_test.mjs WEB_FOLDER     (SHOTS=DIR keeps every screenshot taken)
// Exits 77 (skipped) without the browser build or a Chromium.
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

const SKIP = 77;
const here = path.dirname(fileURLToPath(import.meta.url));
const web = path.resolve(process.argv[2] || 'build/web');
const READY = 'the first scene is up';

function skip(why) {
  console.log(`skipped: ${why}`);
  process.exit(SKIP);
}

if (!fs.existsSync(path.join(web, 'crateloft.html'))) skip(`no browser build in ${web} (make web)`);
function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    const found = spawnSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).stdout.trim();
    if (found) return found;
  }
  return null;
}
const chromiumPath = findChromium();
if (!chromiumPath) skip('no Chromium on PATH (set CHROMIUM to its path)');
let chromium;
try {
  ({ chromium } = await import(path.join(here, '../../node_modules/playwright-core/index.mjs')));
} catch {
  skip('playwright-core is not installed (tools/setup.sh)');
}

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok' : 'FAILED'}: ${what}`);
  if (!ok) failures++;
}

// --- a PNG screenshot's pixels (8-bit RGB or RGBA, as Chromium writes them) ---
function decodePng(buffer) {
  let offset = 8, width = 0, height = 0, type = 0;
  const data = [];
  while (offset < buffer.length) {
    const length = buffer.readUInt32BE(offset);
    const kind = buffer.toString('latin1', offset + 4, offset + 8);
    const body = buffer.subarray(offset + 8, offset + 8 + length);
    if (kind === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || (body[9] !== 2 && body[9] !== 6) || body[12] !== 0)
        throw new Error('unexpected PNG format');
      type = body[9];
    } else if (kind === 'IDAT') {
      data.push(body);
    }
    offset += 12 + length;
  }
  const channels = type === 6 ? 4 : 3;
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const out = Buffer.alloc(width * height * 3);
  let previous = Buffer.alloc(stride), row = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? row[i - channels] : 0, b = previous[i];
      const c = i >= channels ? previous[i - channels] : 0;
      let v = line[i];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      row[i] = v & 255;
    }
    for (let x = 0; x < width; x++) row.copy(out, (y * width + x) * 3, x * channels, x * channels + 3);
    [previous, row] = [row, previous];
  }
  return { width, height, pixels: out };
}

// The mean colour of a box of the screenshot.
function mean(shot, x0, y0, x1, y1) {
  const sum = [0, 0, 0];
  for (let y = y0; y < y1; y++)
    for (let x = x0; x < x1; x++)
      for (let i = 0; i < 3; i++) sum[i] += shot.pixels[(y * shot.width + x) * 3 + i];
  const n = (x1 - x0) * (y1 - y0);
  return sum.map((s) => Math.round(s / n));
}
const near = (got, want, by) => got.every((v, i) => Math.abs(v - want[i]) <= by);
const show = (c) => `rgb(${c.join(', ')})`;
function sameBox(a, b, box) {
  const [x0, y0, x1, y1] = box;
  for (let y = y0; y < y1; y++)
    for (let x = x0; x < x1; x++)
      for (let i = 0; i < 3; i++) {
        const k = (y * a.width + x) * 3 + i;
        if (Math.abs(a.pixels[k] - b.pixels[k]) > 8) return false;
      }
  return true;
}

// --- the page ---
// The layout of the main menu in a 1280 x 720 page: the gradient behind it
// runs from rgb(165, 145, 122) at the top to rgb(226, 227, 230) at the bottom;
// the wallet (brown leather) stands at the top left with the balance beside
// it, the auction's gavel icon (orange) at the top right, "enter auction" at a
// third of the height, the shop button at the left of that row and its video
// offer in the middle of its popup.
const VIEW = { width: 1280, height: 720 };
const WALLET = [14, 48, 38, 60];
const GAVEL = [1262, 36, 1272, 46];
const BALANCE = [88, 14, 190, 58];
const ENTER_AUCTION = [640, 240];
const SHOP = [213, 240];
const VIDEO_OFFER = [640, 360];

function serve(isolated) {
  const args = [path.join(web, 'serve.py'), '--port', '0', '--dir', web];
  if (isolated) args.push('--isolated');
  const server = spawn('python3', args, { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve, reject) => {
    server.on('error', reject);
    server.stdout.once('data', (d) => resolve({ server, url: d.toString().trim() }));
  });
}

// The settings file as the page left it in IndexedDB (the data folder's mount).
function savedSettings(page, file = '/data/settings') {
  return page.evaluate((file) => new Promise((resolve, reject) => {
    const open = indexedDB.open('/data');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const db = open.result;
      if (!db.objectStoreNames.contains('FILE_DATA')) return resolve(null);
      const get = db.transaction('FILE_DATA', 'readonly').objectStore('FILE_DATA').get(file);
      get.onsuccess = () => resolve(get.result ? new TextDecoder().decode(get.result.contents) : null);
      get.onerror = () => reject(get.error);
    };
  }), file);
}
const moneyIn = (text) => {
  const m = text && text.match(/^i (-?\d+) money$/m);
  return m ? Number(m[1]) : null;
};

async function until(what, test, seconds = 20) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const value = await test();
    if (value) return value;
    if (Date.now() > end) throw new Error(`gave up waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 200));
  }
}

const shoot = async (page) => decodePng(await page.screenshot(process.env.SHOTS ? { path: `${process.env.SHOTS}/${Date.now()}.png` } : {}));

const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync'];
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'crateloft-chromium-'));
const servers = [];
let context;
try {
  const plain = await serve(false);
  servers.push(plain.server);
  context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath, headless: true, args, viewport: VIEW,
  });
  const page = context.pages()[0] || (await context.newPage());
  const lines = [];
  page.on('console', (m) => lines.push(m.text()));
  page.on('pageerror', (e) => lines.push(`page error: ${e.message}`));
  const fetched = [];  // the pictures the page fetched when first shown
  page.on('requestfinished', (r) => { if (new URL(r.url()).pathname.startsWith('/assets/')) fetched.push(r.url()); });
  const ready = () => page.waitForEvent('console', { predicate: (m) => m.text().includes(READY), timeout: 60000 });

  // First visit: the main menu, drawn as on the desktop.
  let up = ready();
  await page.goto(plain.url);
  await up;
  check(true, 'the page reached the main menu');
  const first = await shoot(page);
  const top = mean(first, 400, 0, 420, 2), bottom = mean(first, 400, 718, 420, 720);
  check(near(top, [165, 145, 122], 8) && near(bottom, [226, 227, 230], 8),
    `the menu's gradient behind it (top ${show(top)}, bottom ${show(bottom)})`);
  const wallet = mean(first, ...WALLET);
  check(wallet[0] > wallet[1] + 30 && wallet[1] > wallet[2] + 20 && wallet[0] >= 110 && wallet[0] <= 190,
    `the brown wallet at the top left (${show(wallet)})`);
  const gavel = mean(first, ...GAVEL);
  check(gavel[0] > 180 && gavel[1] > 100 && gavel[1] < 160 && gavel[2] < 80,
    `the orange auction icon at the top right (${show(gavel)})`);
  const startMoney = await until('the first settings in IndexedDB', async () => moneyIn(await savedSettings(page)));
  check(startMoney > 0, `a fresh player's money reached IndexedDB (${startMoney}$)`);

  // The money changes the way a player changes it at the menu: a rewarded video.
  await page.mouse.click(...SHOP);
  await page.waitForTimeout(1000);
  await page.mouse.click(...VIDEO_OFFER);
  const earned = await until('the reward in IndexedDB', async () => {
    const m = moneyIn(await savedSettings(page));
    return m !== null && m !== startMoney ? m : null;
  });
  check(earned > startMoney, `the reward was saved to IndexedDB (${startMoney}$ -> ${earned}$)`);
  // As on disk, each write keeps the file it replaced beside it, whole (the
  // reward may have been written more than once, so either balance will do).
  const previous = moneyIn(await savedSettings(page, '/data/settings.previous'));
  check(previous === startMoney || previous === earned,
    `the settings file's previous copy is kept beside it (${previous}$)`);

  // Into the auction: the screen is no longer the menu.
  await page.mouse.click(...ENTER_AUCTION);
  await until('the auction on screen', async () => !near(mean(await shoot(page), 400, 0, 420, 2), [165, 145, 122], 8), 15);
  check(true, '"enter auction" took the player to the auction');
  // Its item pictures come over the network as the storage opens, and none
  // of them is drawn as the missing-picture placeholder.
  await until('the auction\'s item pictures', async () => fetched.some((u) => /\/assets\/items(Big)?\//.test(u)), 15)
    .catch(() => {});
  check(fetched.some((u) => /\/assets\/items(Big)?\//.test(u)),
    `the auction's item pictures were fetched when shown (${fetched.length} files)`);
  await page.waitForTimeout(1500);
  const placeholders = lines.filter((l) => l.includes('cannot be loaded'));
  check(placeholders.length === 0, `every picture arrived whole${placeholders.length ? ': ' + placeholders.join('; ') : ''}`);

  // The page hidden and shown again (headless Chromium never hides a page, so
  // the document says it is hidden and the event is sent): the game went to
  // the background, and the auction comes back behind its cyan pause panel.
  const setHidden = (hidden) => page.evaluate((hidden) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => hidden });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (hidden ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await setHidden(true);
  await page.waitForTimeout(300);
  await setHidden(false);
  const panel = await until('the pause panel', async () => {
    const c = mean(await shoot(page), 600, 126, 680, 134);
    return c[0] < 80 && c[1] > 180 && c[2] > 180 && c;
  }, 10).catch(() => null);
  check(panel !== null, `hiding the page paused the auction${panel ? ` (${show(panel)})` : ''}`);

  // A reload: the game reads the money back and shows it.
  up = ready();
  await page.reload();
  await up;
  const again = await shoot(page);
  const kept = await until('the settings after the reload', async () => moneyIn(await savedSettings(page)));
  await page.waitForTimeout(1000);  // the menu's own first write has gone out by now
  const after = moneyIn(await savedSettings(page));
  check(kept === earned && after === earned, `the money survived the reload in IndexedDB (${after}$)`);
  check(!sameBox(first, again, BALANCE), 'the balance shown after the reload is not the first visit\'s');
  await context.close();
  context = null;

  // The same page from a host that isolates it, on a touch screen of twice
  // the density and another shape (4:3): the canvas has a pixel for each
  // device pixel, sound waits for the first touch, and a touch is a tap.
  const isolated = await serve(true);
  servers.push(isolated.server);
  context = await chromium.launchPersistentContext(fs.mkdtempSync(path.join(os.tmpdir(), 'crateloft-chromium-')), {
    executablePath: chromiumPath, headless: true, args, viewport: { width: 800, height: 600 },
    deviceScaleFactor: 2, hasTouch: true,
  });
  const page2 = context.pages()[0] || (await context.newPage());
  page2.on('pageerror', (e) => lines.push(`page error: ${e.message}`));
  // In German: the page brings the German voices before the game starts, and no other language's.
  const voiceFolders = new Set();
  page2.on('requestfinished', (r) => {
    const m = new URL(r.url()).pathname.match(/^\/assets\/([a-z_]+)\/audio\//);
    if (m) voiceFolders.add(m[1]);
  });
  up = page2.waitForEvent('console', { predicate: (m) => m.text().includes(READY), timeout: 60000 });
  await page2.goto(`${isolated.url}?lang=de`);
  await up;
  check(await page2.evaluate(() => self.crossOriginIsolated === true),
    'the page starts when served with cross-origin isolation');
  check(voiceFolders.size === 1 && voiceFolders.has('de'),
    `the player's language's voices came before the game started (${[...voiceFolders].join(', ') || 'none'})`);
  const canvas = await page2.evaluate(() => [Module.canvas.width, Module.canvas.height]);
  check(canvas[0] === 1600 && canvas[1] === 1200, `the canvas has the device's pixels (${canvas.join(' x ')})`);
  const audioState = () => page2.evaluate(() => Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none');
  const before = await until('the sound device', async () => { const s = await audioState(); return s !== 'none' && s; });
  check(before === 'suspended', `no sound before the first touch (${before})`);
  await page2.touchscreen.tap(400, 200);  // "enter auction", at a third of the height
  const during = await until('the sound after the touch', async () => { const s = await audioState(); return s === 'running' && s; }, 5).catch(() => audioState());
  check(during === 'running', `sound starts at the first touch (${during})`);
  const menuTop = [165, 145, 122];
  await until('the auction after the touch', async () => !near(mean(await shoot(page2), 800, 0, 840, 2), menuTop, 8), 15)
    .then(() => check(true, 'a touch on "enter auction" took the player to the auction'))
    .catch(() => check(false, 'a touch on "enter auction" took the player to the auction'));

  // The window changes shape under a running scene: the scene stays whole,
  // with the desktop's bars (rgb(28, 30, 34)) above and below it.
  await page2.setViewportSize({ width: 400, height: 600 });
  const bars = await until('the bars after the resize', async () => {
    const shot = await shoot(page2);
    const top = mean(shot, 380, 4, 420, 8), bottom = mean(shot, 380, 1192, 420, 1196);
    return near(top, [28, 30, 34], 4) && near(bottom, [28, 30, 34], 4) && { top, bottom, shot };
  }, 10).catch(() => null);
  check(bars !== null && !near(mean(bars.shot, 380, 598, 420, 602), [28, 30, 34], 4),
    'a narrower window shows the scene whole between bars above and below');

  const errors = lines.filter((l) => /page error|Aborted|exception/i.test(l));
  check(errors.length === 0, `no errors on the console${errors.length ? ': ' + errors.join('; ') : ''}`);
} catch (error) {
  check(false, error.message);
} finally {
  if (context) await context.close().catch(() => {});
  for (const s of servers) s.kill();
  fs.rmSync(profile, { recursive: true, force: true });
}
console.log(failures ? `${failures} check(s) failed` : 'all checks passed');
process.exit(failures ? 1 : 0);

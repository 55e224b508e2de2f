// The browser build's start-up and memory beside the desktop program's, in
// paired rounds (ROUNDS, 7 by default): each round loads the page in a fresh
// headless Chromium profile and starts the desktop program once, so the
// machine's load of the moment falls on both alike.
//   node bench/web/startup.mjs BUILD   (BUILD/web from make web, BUILD/hosts/desktop/crateloft)
// Page: from the start of the navigation to the game's line that the first
// scene (the main menu) is up with all its pictures; the renderer's resident
// memory then, and the wasm heap. Desktop: from the program's start to its
// first drawn frame (--headless), and its peak resident memory.
// Also the download: each file of BUILD/web, raw and gzipped. MBIT=40 has
// Chromium hold the page's network to that many megabits a second (and 40 ms
// of latency), as a phone's link might.
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

const here = path.dirname(fileURLToPath(import.meta.url));
const build = path.resolve(process.argv[2] || 'build');
const web = path.join(build, 'web');
const desktop = path.join(build, 'hosts/desktop/crateloft');
const rounds = Number(process.env.ROUNDS || 7);
const mbit = Number(process.env.MBIT || 0);
const chromiumPath = process.env.CHROMIUM ||
  spawnSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).stdout.trim();
const { chromium } = await import(path.join(here, '../../node_modules/playwright-core/index.mjs'));
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor((xs.length - 1) / 2)];
const MB = (bytes) => (bytes / 1048576).toFixed(1);

console.log('== download');
for (const f of ['crateloft.html', 'crateloft.js', 'crateloft.wasm', 'crateloft.data']) {
  const data = fs.readFileSync(path.join(web, f));
  const gz = zlib.gzipSync(data, { level: 9 }).length;
  console.log(`   ${f.padEnd(16)} ${MB(data.length).padStart(7)} MB, gzipped ${MB(gz).padStart(7)} MB`);
}

const server = spawn('python3', [path.join(web, 'serve.py'), '--port', '0', '--dir', web],
  { stdio: ['ignore', 'pipe', 'inherit'] });
const url = await new Promise((r) => server.stdout.once('data', (d) => r(d.toString().trim())));
const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync'];

// The processes of the Chromium using `profile`: pid -> { type, rss, anon } (bytes).
function processes(profile) {
  const all = {};
  for (const pid of fs.readdirSync('/proc').filter((p) => /^\d+$/.test(p))) {
    try {
      const cmd = fs.readFileSync(`/proc/${pid}/cmdline`, 'latin1');
      const status = fs.readFileSync(`/proc/${pid}/status`, 'latin1');
      const kB = (field) => Number((status.match(new RegExp(`${field}:\\s+(\\d+) kB`)) || [0, 0])[1]) * 1024;
      all[pid] = { cmd, ppid: status.match(/PPid:\s+(\d+)/)[1], type: (cmd.match(/--type=([a-z-]+)/) || [0, 'browser'])[1],
        rss: kB('VmRSS'), anon: kB('RssAnon') };
    } catch { /* gone meanwhile */ }
  }
  const ours = {};
  const inTree = (pid) => {
    for (let p = pid, i = 0; p && all[p] && i < 8; p = all[p].ppid, i++) if (all[p].cmd.includes(profile)) return true;
    return false;
  };
  for (const pid of Object.keys(all)) if (inTree(pid)) ours[pid] = all[pid];
  return ours;
}

async function pageRound() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'crateloft-bench-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath, headless: true, args, viewport: { width: 1280, height: 720 } });
  const page = context.pages()[0] || (await context.newPage());
  await page.goto('about:blank');
  await page.waitForTimeout(500);
  const blank = processes(profile);
  if (mbit > 0) {
    const cdp = await context.newCDPSession(page);
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions',
      { offline: false, latency: 40, downloadThroughput: (mbit * 1e6) / 8, uploadThroughput: (mbit * 1e6) / 8 });
  }
  const line = page.waitForEvent('console', { predicate: (m) => m.text().includes('the first scene is up'), timeout: 120000 });
  await page.goto(url);
  const ms = Number((await line).text().match(/, (\d+) ms after/)[1]);
  await page.waitForTimeout(2000);  // the menu settled
  const heap = await page.evaluate(() => Module.HEAP8.length);
  // The tab's renderer is the one that grew most with the game; the GPU
  // process holds its textures (SwiftShader draws there).
  const after = processes(profile);
  const grown = (type) => Object.entries(after).filter(([, p]) => p.type === type)
    .map(([pid, p]) => ({ ...p, growth: p.anon - (blank[pid] ? blank[pid].anon : 0) }))
    .sort((a, b) => b.growth - a.growth)[0] || { rss: 0, anon: 0, growth: 0 };
  const tab = grown('renderer'), gpu = grown('gpu-process');
  await context.close();
  fs.rmSync(profile, { recursive: true, force: true });
  return { ms, heap, rss: tab.rss, anon: tab.anon, gpuGrowth: gpu.growth };
}

function desktopRound() {
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'crateloft-bench-'));
  const start = process.hrtime.bigint();
  const stamp = BigInt(Date.now()) * 1000000n;
  const run = spawnSync('/usr/bin/time', ['-f', 'rss %M', desktop, '--headless', '--frames', '1', '--data-dir', data],
    { encoding: 'utf8', env: { ...process.env, CRATELOFT_STARTUP_STAMP: String(stamp) } });
  void start;
  fs.rmSync(data, { recursive: true, force: true });
  const ms = Number((run.stdout.match(/first frame drawn ([\d.]+) ms/) || [])[1]);
  const rss = Number((run.stderr.match(/rss (\d+)/) || [])[1]) * 1024;
  return { ms, rss };
}

const pages = [], desktops = [];
await pageRound();  // warm-up: the page's files in the system's cache
desktopRound();
for (let r = 0; r < rounds; r++) {
  pages.push(await pageRound());
  desktops.push(desktopRound());
}
server.kill();
console.log(`== start-up, ${rounds} paired rounds (medians)${mbit ? `, the page's network at ${mbit} Mbit/s` : ''}`);
console.log(`   page: navigation to the main menu up with its pictures ${median(pages.map((p) => p.ms))} ms ` +
  `(${pages.map((p) => p.ms).join(', ')})`);
console.log(`   desktop: start to the first drawn frame ${median(desktops.map((d) => d.ms)).toFixed(0)} ms ` +
  `(${desktops.map((d) => d.ms.toFixed(0)).join(', ')})`);
console.log('== memory (medians)');
console.log(`   page: the tab's renderer resident ${MB(median(pages.map((p) => p.rss)))} MB ` +
  `(anonymous ${MB(median(pages.map((p) => p.anon)))} MB), wasm heap ${MB(median(pages.map((p) => p.heap)))} MB, ` +
  `GPU process grown by ${MB(median(pages.map((p) => p.gpuGrowth)))} MB`);
console.log(`   desktop: peak resident ${MB(median(desktops.map((d) => d.rss)))} MB`);

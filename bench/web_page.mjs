// The web page's figures: its download (each file and gzip-compressed), the time from opening
// the page to its first frame, and its frame rate in headless Chromium on SwiftShader at
// 1024 x 768 on both lighting paths.
//   node bench/web_page.mjs [seconds per path]   (after cmake --build --preset web; puppeteer-core
//   from host/web/tests, installed by scripts/setup)
import { spawn } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { createInterface } from 'node:readline';
import { gzipSync } from 'node:zlib';

const root = new URL('..', import.meta.url).pathname;
const pageDir = `${root}build/web/bin`;
const puppeteer = createRequire(`${root}host/web/tests/package.json`)('puppeteer-core');
const seconds = Number(process.argv[2] || 20);

function sizes() {
  const manifest = JSON.parse(readFileSync(`${pageDir}/content.json`));
  const groups = {
    program: ['skarnvale.wasm', 'skarnvale.js', 'skarnvale.worker.js'],
    page: ['skarnvale.html', 'skarnvale_page.js', 'skarnvale_audio_worklet.js', 'content.json'],
    content: [...new Set(manifest.blocks.map((b) => b.file))],
  };
  let total = 0, totalGzip = 0;
  for (const [group, files] of Object.entries(groups)) {
    let raw = 0, gz = 0;
    for (const file of files) {
      const bytes = readFileSync(`${pageDir}/${file}`);
      raw += bytes.length;
      gz += gzipSync(bytes, { level: 9 }).length;
    }
    total += raw;
    totalGzip += gz;
    console.log(`${group}: ${(raw / 1e6).toFixed(2)} MB, gzip ${(gz / 1e6).toFixed(2)} MB`);
  }
  console.log(`download: ${(total / 1e6).toFixed(2)} MB, gzip ${(totalGzip / 1e6).toFixed(2)} MB`);
}

async function run(browser, base, query) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1024, height: 768 });
  const opened = Date.now();
  await page.goto(`${base}${query}`);
  await page.waitForFunction('window.skarnvale.frames() >= 1', { timeout: 120000, polling: 10 });
  const firstFrame = (Date.now() - opened) / 1000;
  await new Promise((r) => setTimeout(r, 3000));  // the first frames compile their programs
  const start = await page.evaluate('window.skarnvale.frames()');
  const t0 = Date.now();
  await new Promise((r) => setTimeout(r, seconds * 1000));
  const count = (await page.evaluate('window.skarnvale.frames()')) - start;
  const ms = (Date.now() - t0) / count;
  await page.close();
  return { firstFrame, ms };
}

sizes();
const server = spawn('python3', [`${root}host/web/serve.py`, pageDir, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
const base = (await createInterface({ input: server.stdout })[Symbol.asyncIterator]().next()).value.trim();
const browser = await puppeteer.launch({
  executablePath: '/usr/bin/chromium',
  headless: 'new',
  protocolTimeout: 900000,
  args: ['--no-sandbox', '--disable-background-networking', '--disable-component-update', '--disable-sync',
         '--no-first-run', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
});
for (const [name, query] of [['fixed', '?seed=1&advanced=0'], ['advanced', '?seed=1&advanced=1']]) {
  const r = await run(browser, base, query);
  console.log(`${name}: first frame ${r.firstFrame.toFixed(2)} s after opening, ${r.ms.toFixed(1)} ms a frame ` +
              `(${(1000 / r.ms).toFixed(1)} frames/s)`);
}
await browser.close();
server.kill();

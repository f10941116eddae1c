// The saver's web page in headless Chromium (SwiftShader): it loads without console errors on a
// WebGL 2 context, its frames advance, its music is not silent, the address's settings take
// effect and bad ones fall back, and its recorded frames match the reference pictures the native
// program's parity test uses, within the same tolerance.
//
// node --test page_test.mjs   (PAGE_DIR: the web build's bin folder; REFERENCE_DIR: tests/reference)
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { createInterface } from 'node:readline';
import puppeteer from 'puppeteer-core';

const pageDir = process.env.PAGE_DIR;
const referenceDir = process.env.REFERENCE_DIR;
const pictureOutDir = process.env.PICTURE_OUT_DIR;  // where a mismatching frame is left for review
const serverScript = new URL('../serve.py', import.meta.url).pathname;
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';

let server;
let browser;
let base;

before(async () => {
  server = spawn('python3', [serverScript, pageDir, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  const [line] = await createInterface({ input: server.stdout })[Symbol.asyncIterator]().next().then((r) => [r.value]);
  base = line.trim();
  browser = await puppeteer.launch({
    executablePath: chromium,
    headless: 'new',
    protocolTimeout: 900000,  // a set-up on a busy machine holds the page's thread for long
    args: ['--no-sandbox', '--disable-background-networking', '--disable-component-update', '--disable-sync',
           '--no-first-run', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
           '--autoplay-policy=no-user-gesture-required'],
  });
});

after(async () => {
  await browser?.close();
  server?.kill();
});

// Opens the page with `query`; resolves once the saver runs, with the console's lines by type.
async function open(query) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1024, height: 768 });
  const messages = { error: [], warn: [], log: [] };
  page.on('console', (m) => (messages[m.type() === 'warning' ? 'warn' : m.type()] ?? messages.log).push(m.text()));
  page.on('pageerror', (e) => messages.error.push(String(e)));
  await page.goto(`${base}${query}`);
  await page.waitForFunction('window.skarnvale.started || window.skarnvale.failed', { timeout: 120000, polling: 250 });
  assert.equal(await page.evaluate('window.skarnvale.failed'), false, messages.error.join('\n'));
  return { page, messages };
}

const frames = (page) => page.evaluate('window.skarnvale.frames()');
const setting = (page, name) => page.evaluate((n) => Module.ccall('skv_web_setting', 'number', ['string'], [n]), name);

describe('the page', () => {
  test('loads without console errors on WebGL 2 and its frames advance', async () => {
    const { page, messages } = await open('');
    assert.ok(await page.evaluate("document.getElementById('canvas').getContext('webgl2') !== null"));
    const first = await frames(page);
    await page.waitForFunction(`window.skarnvale.frames() >= ${first + 3}`, { timeout: 60000, polling: 250 });
    assert.ok(await page.evaluate("!document.getElementById('sound').classList.contains('hidden')"),
              'the page says "click for sound" until the first click');
    assert.deepEqual(messages.error, []);
    await page.close();
  });

  test('plays music after the first click', async () => {
    const { page, messages } = await open('?volume=100');
    await page.mouse.click(500, 300);
    await page.waitForFunction('window.skarnvale.audio && window.skarnvale.audio.analyser', { timeout: 30000, polling: 250 });
    // The loudest sample over a few analyser windows, once the ring has filled.
    const peak = await page.evaluate(async () => {
      const { analyser } = window.skarnvale.audio;
      const samples = new Float32Array(analyser.fftSize);
      let loudest = 0;
      for (let i = 0; i < 40; ++i) {
        await new Promise((resolve) => setTimeout(resolve, 100));
        analyser.getFloatTimeDomainData(samples);
        for (const s of samples) loudest = Math.max(loudest, Math.abs(s));
      }
      return loudest;
    });
    assert.ok(peak > 0.01, `peak ${peak}`);
    assert.ok(await page.evaluate("document.getElementById('sound').classList.contains('hidden')"));
    assert.deepEqual(messages.error, []);
    await page.close();
  });
});

describe('settings from the address', () => {
  const cases = [
    { query: '?clock=12&volume=40&gamma=120&advanced=0&fps=1',
      expect: { clock: 12, volume: 40, gamma: 120, advanced: 0, fps: 1 }, problems: 0 },
    { query: '?clock=off&volume=0&gamma=10&advanced=1&fps=0',
      expect: { clock: 0, volume: 0, gamma: 10, advanced: 1, fps: 0 }, problems: 0 },
    // Bad values keep the defaults (the defaults text: 24-hour clock, volume 75, gamma 100).
    { query: '?clock=13&volume=500&gamma=abc&fps=yes&colour=red',
      expect: { clock: 24, volume: 75, gamma: 100, fps: 0 }, problems: 5 },
  ];
  for (const c of cases) {
    test(c.query, async () => {
      const { page, messages } = await open(c.query);
      for (const [name, value] of Object.entries(c.expect)) assert.equal(await setting(page, name), value, name);
      assert.equal(messages.warn.filter((line) => line.startsWith('skarnvale: ') && /setting/.test(line)).length,
                   c.problems, messages.warn.join('\n'));
      assert.deepEqual(messages.error, []);
      const first = await frames(page);
      await page.waitForFunction(`window.skarnvale.frames() > ${first}`, { timeout: 60000, polling: 250 });
      await page.close();
    });
  }
});

// The reference recordings (seed, step, frames, settings) of the native parity test.
const recordings = [
  { query: 'seed=3&frames=1&fps=1&clock=12', reference: 'opening_view_0' },
  { query: 'seed=2&frames=1', reference: 'opening_view_1' },
  { query: 'seed=4&frames=1', reference: 'opening_view_3' },
  { query: 'seed=1&frames=30&step=300&advanced=1', reference: 'gates_half_open' },
  // The road shadow over the road it darkens: its depth bias must win on SwiftShader too.
  { query: 'seed=1&frames=120&step=300&advanced=1', reference: 'close_up_advanced_lighting' },
  { query: 'seed=1&frames=120&step=300&advanced=0', reference: 'close_up_fixed_function' },
];

// The parity tolerance of tests/pictures/picture_check.h, at half size.
const tolerance = { meanError: 1.0, farError: 48, farShare: 0.001 };

function compare(actual, reference) {
  let sum = 0;
  let far = 0;
  for (let p = 0; p < actual.length / 3; ++p) {
    let largest = 0;
    for (let c = 0; c < 3; ++c) {
      const e = Math.abs(actual[3 * p + c] - reference[3 * p + c]);
      sum += e;
      largest = Math.max(largest, e);
    }
    if (largest > tolerance.farError) ++far;
  }
  return { meanError: sum / actual.length, farShare: far / (actual.length / 3) };
}

describe('recorded frames match the references', () => {
  for (const r of recordings) {
    test(r.reference, async () => {
      const query = `?step=40&clock=21:15:00&${r.query}`;
      const { page, messages } = await open(query);
      const limit = Number(new URLSearchParams(query).get('frames'));
      await page.waitForFunction(`window.skarnvale.frames() >= ${limit}`, { timeout: 600000, polling: 250 });
      const png = readFileSync(`${referenceDir}/${r.reference}.png`).toString('base64');
      // The canvas halved with a 2 x 2 box filter, and the reference, as RGB bytes.
      const [actual, reference] = await page.evaluate(async (referencePng) => {
        const canvas = document.getElementById('canvas');
        const full = document.createElement('canvas');
        full.width = canvas.width;
        full.height = canvas.height;
        full.getContext('2d').drawImage(canvas, 0, 0);
        const f = full.getContext('2d').getImageData(0, 0, full.width, full.height).data;
        const w = full.width / 2, h = full.height / 2;
        const half = [];
        for (let y = 0; y < h; ++y)
          for (let x = 0; x < w; ++x)
            for (let c = 0; c < 3; ++c) {
              const at = (2 * y * full.width + 2 * x) * 4 + c;
              half.push((f[at] + f[at + 4] + f[at + full.width * 4] + f[at + full.width * 4 + 4] + 2) >> 2);
            }
        const image = new Image();
        image.src = `data:image/png;base64,${referencePng}`;
        await image.decode();
        const ref = document.createElement('canvas');
        ref.width = image.width;
        ref.height = image.height;
        ref.getContext('2d').drawImage(image, 0, 0);
        const d = ref.getContext('2d').getImageData(0, 0, ref.width, ref.height).data;
        const rgb = [];
        for (let i = 0; i < d.length; i += 4) rgb.push(d[i], d[i + 1], d[i + 2]);
        return [half, rgb];
      }, png);
      assert.equal(actual.length, reference.length, 'picture sizes');
      const d = compare(actual, reference);
      const matches = d.meanError <= tolerance.meanError && d.farShare <= tolerance.farShare;
      if (!matches && pictureOutDir) {
        const url = await page.evaluate("document.getElementById('canvas').toDataURL('image/png')");
        mkdirSync(pictureOutDir, { recursive: true });
        writeFileSync(`${pictureOutDir}/web_${r.reference}.png`, Buffer.from(url.split(',')[1], 'base64'));
      }
      assert.ok(matches,
                `${r.reference}: mean error ${d.meanError.toFixed(2)}, far-off ${(100 * d.farShare).toFixed(3)}%`);
      assert.deepEqual(messages.error, []);
      await page.close();
    });
  }
});

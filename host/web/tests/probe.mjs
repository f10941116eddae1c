import puppeteer from 'puppeteer-core';
const url = process.argv[2];
const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: 'new',
  args: ['--no-sandbox', '--disable-background-networking', '--disable-component-update', '--disable-sync',
         '--no-first-run', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
         '--autoplay-policy=no-user-gesture-required'] });
const page = await browser.newPage();
await page.setViewport({ width: 1024, height: 768 });
page.on('console', m => console.log(`[${m.type()}] ${m.text()}`));
page.on('pageerror', e => console.log(`[pageerror] ${e}`));
const t0 = Date.now();
await page.goto(url);
await page.waitForFunction('window.skarnvale.started || window.skarnvale.failed', { timeout: 120000 });
console.log('started after', Date.now() - t0, 'ms');
await new Promise(r => setTimeout(r, Number(process.argv[3] || 5000)));
console.log('frames', await page.evaluate('window.skarnvale.frames()'), 'gamma', await page.evaluate("Module.ccall('skv_web_setting','number',['string'],['gamma'])"));
await page.screenshot({ path: '/tmp/skv/web.png' });
await browser.close();

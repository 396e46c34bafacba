'use strict';
// Measures the web page: node tests/web/measure.js [BUILD_WEB [BUILD [CHROMIUM]]]
// (make web and make build first). Prints the download (zorvane.wasm and
// zorvane.js, gzipped), the time from opening the page to its first picture,
// how busy the page keeps the browser while the program waits, and the
// batch's rate in the browser over the native build's (bench/web/batch_rate:
// the same batch, the same map).
const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { Browser, serve } = require('./browser.js');

const build_web = process.argv[2] || 'build-web';
const build = process.argv[3] || 'build';
const chromium = process.argv[4] || '/usr/bin/chromium';

async function Main() {
  let gzipped = 0;
  for (const name of ['zorvane.wasm', 'zorvane.js']) {
    const bytes = zlib.gzipSync(fs.readFileSync(path.join(build_web, name)), { level: 9 }).length;
    console.log(`download ${name} gzipped: ${bytes} bytes`);
    gzipped += bytes;
  }
  console.log(`download total gzipped: ${gzipped} bytes (${(gzipped / 1048576).toFixed(2)} MiB)`);

  // The machine may be busy: the best of several runs each, native and browser taking turns.
  const NativeRate = () => Number(execFileSync(path.join(build, 'bench/web/batch_rate')).toString().split(' ')[1]);
  let native_rate = 0, web_rate = 0;

  const server = await serve(build_web);
  const browser = await Browser.launch(chromium);
  try {
    const base = `http://127.0.0.1:${server.address().port}/`;
    const started = Date.now();
    await browser.send('Page.navigate', { url: base });
    const first = await browser.evaluate(`new Promise((resolve) => {
      const wait = () => { if (typeof Module !== "undefined" && Module.zvFrames > 0) resolve(performance.now());
                           else setTimeout(wait, 5); };
      wait(); })`);
    console.log(`page: first picture ${first.toFixed(0)} ms after the navigation started ` +
                `(${Date.now() - started} ms as this script saw it)`);
    // The start-up page waits for a key: the page's own work over a few seconds of that.
    await browser.send('Performance.enable');
    const Busy = async () => {
      const { metrics } = await browser.send('Performance.getMetrics');
      const value = (name) => metrics.find((m) => m.name === name).value;
      return { task: value('TaskDuration'), at: value('Timestamp') };
    };
    const before = await Busy();
    await new Promise((resolve) => setTimeout(resolve, 3000));
    const after = await Busy();
    console.log(`waiting: the page's main thread busy ${(100 * (after.task - before.task) / (after.at - before.at)).toFixed(2)} % ` +
                `of ${(after.at - before.at).toFixed(1)} s`);
    for (let round = 0; round < 3; ++round) {
      native_rate = Math.max(native_rate, NativeRate());
      await browser.navigate(base + 'bench.html?round=' + round);
      web_rate = Math.max(web_rate, await browser.evaluate(`new Promise((resolve) => {
        const wait = () => { if (window.batchRate) resolve(window.batchRate); else setTimeout(wait, 50); };
        wait(); })`));
    }
    console.log(`batch: native ${native_rate} iterations/s, browser ${web_rate} iterations/s, ` +
                `ratio ${(web_rate / native_rate).toFixed(2)}`);
  } finally {
    await browser.close();
    server.close();
  }
}

Main().then(() => process.exit(0), (e) => { console.error(e.message); process.exit(1); });

'use strict';
// The web page in a real browser: node page_test.js ZORVANE BUILD_WEB CHROMIUM.
// The native program's script host draws each screen first; the page, opened
// in headless chromium on a server of this test's own, must then show the
// same pixels after the same keys: the start-up page, the graphics screen,
// an orbit, the command screen, a picture saved with S (its PNG too), the
// stored files listed when the page loads and after S, a setting changed in
// G and kept across a new start from the button that the end of the program
// shows (the start-up page in the new menu colours), a file uploaded, kept
// and downloaded, and no page errors.
// Every step waits for the page's picture to match, never for a time.
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const { Browser, serve } = require('./browser.js');

const [zorvane, build_web, chromium] = process.argv.slice(2);
// Only for a page that never shows the picture: a failure report, not a wait.
const kGiveUpMs = Number(process.env.ZORVANE_PAGE_GIVE_UP_MS || 180000);

// An 8-bit RGB PNG (as the script host writes them) as width, height, RGB bytes.
function ReadPng(file) {
  const data = fs.readFileSync(file);
  let width = 0, height = 0;
  const idat = [];
  for (let at = 8; at < data.length;) {
    const length = data.readUInt32BE(at), type = data.toString('latin1', at + 4, at + 8);
    const body = data.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[9] !== 2 || body[12] !== 0) throw new Error(file + ': not 8-bit RGB');
    } else if (type === 'IDAT') {
      idat.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * 3, rgb = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= 3 ? rgb[y * stride + x - 3] : 0, b = y > 0 ? rgb[(y - 1) * stride + x] : 0;
      const c = x >= 3 && y > 0 ? rgb[(y - 1) * stride + x - 3] : 0;
      let p = a;
      if (filter === 4) {
        const pa = Math.abs(b - c), pb = Math.abs(a - c), pc = Math.abs(a + b - 2 * c);
        p = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      const predictor = [0, a, b, (a + b) >> 1, p][filter];
      rgb[y * stride + x] = (line[x] + predictor) & 0xFF;
    }
  }
  return { width, height, rgb };
}

// The keys a PC keyboard's user types, as the page's key events give them.
const kKeys = {
  Space: { code: 'Space', key: ' ', text: ' ', vk: 32 },
  Esc: { code: 'Escape', key: 'Escape', vk: 27 },
  Down: { code: 'ArrowDown', key: 'ArrowDown', vk: 40 },
  End: { code: 'End', key: 'End', vk: 35 },
  Enter: { code: 'Enter', key: 'Enter', text: '\r', vk: 13 },
  Ctrl: { code: 'ControlLeft', key: 'Control', vk: 17 },
  g: { code: 'KeyG', key: 'g', text: 'g', vk: 71 },
  q: { code: 'KeyQ', key: 'q', text: 'q', vk: 81 },
  s: { code: 'KeyS', key: 's', text: 's', vk: 83 },
  x: { code: 'KeyX', key: 'x', text: 'x', vk: 88 },
  y: { code: 'KeyY', key: 'y', text: 'y', vk: 89 },
  1: { code: 'Digit1', key: '1', text: '1', vk: 49 },
};

async function KeyEvent(browser, type, name) {
  const k = kKeys[name];
  const event = { type, code: k.code, key: k.key, windowsVirtualKeyCode: k.vk, nativeVirtualKeyCode: k.vk };
  if (type === 'keyDown' && k.text) event.text = k.text;
  if (type === 'keyDown' && !k.text) event.type = 'rawKeyDown';
  await browser.send('Input.dispatchKeyEvent', event);
}

async function Press(browser, ...names) {
  for (const name of names) {
    if (name.startsWith('Ctrl+')) {
      await KeyEvent(browser, 'keyDown', 'Ctrl');
      await Press(browser, name.slice(5));
      await KeyEvent(browser, 'keyUp', 'Ctrl');
    } else {
      await KeyEvent(browser, 'keyDown', name);
      await KeyEvent(browser, 'keyUp', name);
    }
  }
}

// The mouse over the mode's pixel (x, y) on the canvas: the page's events
// have whole page pixels, the first of which inside that pixel is taken (a
// canvas shown at least as large as the mode has one in each).
async function Mouse(browser, type, x, y, picture) {
  const box = await browser.evaluate(`(() => { const r = document.getElementById("screen").getBoundingClientRect();
                                              return [r.left, r.top, r.width, r.height]; })()`);
  const event = { type, x: box[0] + Math.ceil(x * box[2] / picture.width) + 0.5,
                  y: box[1] + Math.ceil(y * box[3] / picture.height) + 0.5 };
  if (type !== 'mouseMoved') Object.assign(event, { button: 'left', clickCount: 1 });
  await browser.send('Input.dispatchMouseEvent', event);
}

// Resolves once the canvas shows `picture` (checked now and at every frame).
async function WaitForPicture(browser, work, name, picture) {
  await browser.evaluate(`window.zvExpected = { width: ${picture.width}, height: ${picture.height},
    rgb: Uint8Array.from(atob("${picture.rgb.toString('base64')}"), (c) => c.charCodeAt(0)) }; true`);
  const matched = browser.evaluate(`new Promise((resolve) => {
    const check = () => {
      const e = window.zvExpected, at = Module._zorvane_display();
      if (at === 0 || Module.HEAP32[at >> 2] !== e.width || Module.HEAP32[(at >> 2) + 1] !== e.height) return false;
      const rgba = Module.HEAPU8.subarray(at + 8, at + 8 + e.width * e.height * 4);
      for (let i = 0, j = 0; j < e.rgb.length; i += 4, j += 3)
        if (rgba[i] !== e.rgb[j] || rgba[i + 1] !== e.rgb[j + 1] || rgba[i + 2] !== e.rgb[j + 2]) return false;
      return true;
    };
    if (typeof Module !== "undefined" && Module.zvFrames && check()) { resolve(true); return; }
    const before = (typeof Module !== "undefined" && Module.onZorvaneFrame) || null;
    const wait = () => {
      Module.onZorvaneFrame = () => { if (check()) { Module.onZorvaneFrame = null; resolve(true); } };
    };
    if (typeof Module !== "undefined") wait(); else window.addEventListener("load", wait);
  })`);
  let timer;
  const gave_up = new Promise((resolve) => { timer = setTimeout(() => resolve(false), kGiveUpMs); });
  const ok = await Promise.race([matched, gave_up]);
  clearTimeout(timer);
  if (!ok) {
    const differ = await browser.evaluate(`(() => {
      const e = window.zvExpected, at = Module._zorvane_display();
      if (at === 0) return "the program has ended";
      if (Module.HEAP32[at >> 2] !== e.width || Module.HEAP32[(at >> 2) + 1] !== e.height)
        return "size " + Module.HEAP32[at >> 2] + "x" + Module.HEAP32[(at >> 2) + 1];
      const rgba = Module.HEAPU8.subarray(at + 8, at + 8 + e.width * e.height * 4);
      let n = 0, first = "";
      for (let i = 0, j = 0; j < e.rgb.length; i += 4, j += 3)
        if (rgba[i] !== e.rgb[j] || rgba[i + 1] !== e.rgb[j + 1] || rgba[i + 2] !== e.rgb[j + 2]) {
          if (n++ === 0) first = "at " + (j / 3 % e.width) + "," + Math.floor(j / 3 / e.width) + " " + rgba[i] + "/" +
                                 rgba[i + 1] + "/" + rgba[i + 2] + " for " + e.rgb[j] + "/" + e.rgb[j + 1] + "/" + e.rgb[j + 2];
        }
      return n + " pixels differ, first " + first;
    })()`);
    console.error(name + ': ' + differ);
    const shot = await browser.send('Page.captureScreenshot', { format: 'png' });
    fs.writeFileSync(path.join(work, 'page-' + name + '.png'), Buffer.from(shot.data, 'base64'));
    throw new Error('the page never showed ' + name + '.png (its last picture: page-' + name + '.png in ' + work + ')');
  }
  console.log('ok: the page shows ' + name);
}

// Resolves once the page's "Stored files" list holds every one of `names`,
// as the page filled it by itself (nothing here asks it to).
async function WaitForListed(browser, what, names) {
  const listed = browser.evaluate(`new Promise((resolve) => {
    const list = document.getElementById("files");
    const check = () => ${JSON.stringify(names)}.every((n) => [...list.options].some((o) => o.value === n));
    if (check()) { resolve(true); return; }
    new MutationObserver(() => { if (check()) resolve(true); }).observe(list, { childList: true });
  })`);
  let timer;
  const gave_up = new Promise((resolve) => { timer = setTimeout(() => resolve(false), kGiveUpMs); });
  const ok = await Promise.race([listed, gave_up]);
  clearTimeout(timer);
  if (!ok) {
    const shown = await browser.evaluate(`[...document.getElementById("files").options].map((o) => o.value).join(" ")`);
    throw new Error('the stored files list ' + what + ' shows "' + shown + '", not ' + names.join(' '));
  }
  console.log('ok: the stored files list ' + what + ' shows ' + names.join(' '));
}

// After Q the page says plainly that the program has ended, over its last
// picture, with a button that starts it again.
async function CheckEndedAndStartAgain(browser) {
  const ended = await browser.evaluate(`(() => {
    const box = document.getElementById("ended"), button = document.getElementById("restart");
    const r = box.getBoundingClientRect(), canvas = document.getElementById("screen").getBoundingClientRect();
    return JSON.stringify({ shown: !box.hidden && getComputedStyle(box).display !== "none",
                            covers: r.width >= canvas.width && r.height >= canvas.height,
                            text: box.textContent, button: button.textContent });
  })()`);
  const e = JSON.parse(ended);
  if (!e.shown || !e.covers || !e.text.includes('Zorvane has ended.') || e.button !== 'Start Zorvane again')
    throw new Error('after Q the page shows ' + ended);
  console.log('ok: the page shows that the program has ended');
  const before = await browser.evaluate('performance.timeOrigin');
  await browser.evaluate(`(() => { document.getElementById("restart").click(); return true; })()`);
  await browser.loaded(() => true, before);
}

// A user function file uploaded with the button is stored under its own
// name, kept across a reload, and comes back the same from Download.
async function UploadAndDownload(browser, work) {
  const text = 'N  Uploaded\r\nx = y\r\ny = x\r\n';
  const uploads = fs.mkdtempSync(path.join(work, 'up-'));
  fs.writeFileSync(path.join(uploads, 'MYMAP.FRM'), text);
  const { root } = await browser.send('DOM.getDocument');
  const { nodeId } = await browser.send('DOM.querySelector', { nodeId: root.nodeId, selector: '#upload-file' });
  const stored = browser.evaluate(`new Promise((resolve) => {
    const status = document.getElementById("status");
    new MutationObserver(() => { if (status.textContent.startsWith("MYMAP.FRM stored")) resolve(true); })
      .observe(status, { childList: true, characterData: true, subtree: true }); })`);
  await browser.send('DOM.setFileInputFiles', { nodeId, files: [path.join(uploads, 'MYMAP.FRM')] });
  await stored;
  await browser.reload();
  const kept = await browser.evaluate(`new Promise((resolve) => {
    const wait = () => { if (typeof Module !== "undefined" && Module.zvFrames > 0) resolve(new TextDecoder().decode(
                           FS.readFile(Module.zorvaneFolder + "/MYMAP.FRM"))); else setTimeout(wait, 20); };
    wait(); })`);
  if (kept !== text) throw new Error('the uploaded file came back as ' + JSON.stringify(kept));
  console.log('ok: an uploaded file is stored and kept');

  const downloads = fs.mkdtempSync(path.join(work, 'down-'));
  const done = new Promise((resolve) => browser.listeners.push((m) => {
    if (m.method === 'Browser.downloadProgress' && m.params.state !== 'inProgress') resolve(m.params.state);
  }));
  await browser.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads, eventsEnabled: true }, null);
  await browser.evaluate(`(() => { listFiles(); document.getElementById("files").value = "MYMAP.FRM";
                                   document.getElementById("download").click(); return true; })()`);
  const state = await done;
  const got = state === 'completed' ? fs.readFileSync(path.join(downloads, 'MYMAP.FRM'), 'utf8') : state;
  if (got !== text) throw new Error('the download gave ' + JSON.stringify(got));
  console.log('ok: a stored file downloads');
}

// S on the page writes the graph, its vital info and the PNG beside them
// into the browser's storage; the PNG is the 640 x 350 picture of VGA1.
async function CheckSavedPicture(browser) {
  const saved = await browser.evaluate(`(() => {
    const names = storedFiles().filter((n) => n.startsWith("Zorvane1."));
    const png = FS.readFile(Module.zorvaneFolder + "/Zorvane1.png");
    let binary = "";
    for (const b of png) binary += String.fromCharCode(b);
    return JSON.stringify({ names, png: btoa(binary) });
  })()`);
  const { names, png } = JSON.parse(saved);
  if (names.join(' ') !== 'Zorvane1.gph Zorvane1.inf Zorvane1.png') throw new Error('S stored ' + names.join(' '));
  const data = Buffer.from(png, 'base64');
  if (data.toString('latin1', 1, 4) !== 'PNG' || data.readUInt32BE(16) !== 640 || data.readUInt32BE(20) !== 350)
    throw new Error('the saved PNG is not a 640 x 350 picture');
  const idat = [];
  for (let at = 8; at < data.length; at += 12 + data.readUInt32BE(at)) {
    if (data.toString('latin1', at + 4, at + 8) === 'IDAT') idat.push(data.subarray(at + 8, at + 8 + data.readUInt32BE(at)));
  }
  if (zlib.inflateSync(Buffer.concat(idat)).length !== (640 + 1) * 350) throw new Error('the saved PNG\'s rows are not whole');
  console.log('ok: S stores the graph, its vital info and its PNG');
}

async function Main() {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'zorvane-page-test-'));
  // The native program from a link of its own, with a settings folder of this test's own.
  fs.symlinkSync(path.resolve(zorvane), path.join(work, 'zorvane'));
  const Script = (name, lines) => {
    fs.writeFileSync(path.join(work, name), lines.join('\n') + '\n');
    execFileSync(path.join(work, 'zorvane'), ['--script', name],
                 { cwd: work, stdio: 'ignore', env: { PATH: process.env.PATH, XDG_CONFIG_HOME: path.join(work, 'config') } });
  };
  Script('first', ['png start.png', 'key Space', 'png graphics.png', 'key Space', 'png orbit.png',
                   'mouse 200 100', 'png mouse.png', 'click left', 'png click.png', 'key Esc',
                   'png command.png', 'key s', 'key Enter', 'key x', 'png saved.png', 'key g', 'key Down Down Down Ctrl+End', 'type 1', 'key Enter',
                   'png command2.png', 'key q']);
  try { Script('second', ['png start2.png']); } catch (e) { /* ends waiting, as it should */ }
  const Picture = (name) => ReadPng(path.join(work, name + '.png'));

  const server = await serve(build_web);
  const browser = await Browser.launch(chromium);
  const errors = [];
  browser.on('Runtime.exceptionThrown', (p) => errors.push(JSON.stringify(p.exceptionDetails)));
  browser.on('Runtime.consoleAPICalled', (p) => {
    if (p.type === 'error' || p.type === 'warning') errors.push(p.type + ': ' + JSON.stringify(p.args));
  });
  browser.on('Log.entryAdded', (p) => { if (p.entry.level === 'error') errors.push(JSON.stringify(p.entry)); });
  await browser.send('Log.enable');
  try {
    // A page of 640 pixels across shows the picture 640 x 480, one page pixel a pixel across.
    await browser.send('Emulation.setDeviceMetricsOverride', { width: 640, height: 600, deviceScaleFactor: 1, mobile: false });
    await browser.navigate(`http://127.0.0.1:${server.address().port}/`);
    await WaitForPicture(browser, work, 'start', Picture('start'));
    await WaitForListed(browser, 'when the page has loaded', ['ZORVANE!.FRM']);
    await Press(browser, 'Space');
    await WaitForPicture(browser, work, 'graphics', Picture('graphics'));
    await Press(browser, 'Space');
    await WaitForPicture(browser, work, 'orbit', Picture('orbit'));
    // The page's first position has no motion of its own: a second one moves.
    await Mouse(browser, 'mouseMoved', 10, 10, Picture('orbit'));
    await Mouse(browser, 'mouseMoved', 200, 100, Picture('orbit'));
    await WaitForPicture(browser, work, 'mouse', Picture('mouse'));
    await Mouse(browser, 'mousePressed', 200, 100, Picture('orbit'));
    await Mouse(browser, 'mouseReleased', 200, 100, Picture('orbit'));
    await WaitForPicture(browser, work, 'click', Picture('click'));
    await Press(browser, 'Esc');
    await WaitForPicture(browser, work, 'command', Picture('command'));
    await Press(browser, 's', 'Enter', 'x');
    await WaitForPicture(browser, work, 'saved', Picture('saved'));
    await CheckSavedPicture(browser);
    await WaitForListed(browser, 'after S', ['Zorvane1.gph', 'Zorvane1.inf', 'Zorvane1.png']);
    await Press(browser, 'g', 'Down', 'Down', 'Down', 'Ctrl+End', '1', 'Enter');
    await WaitForPicture(browser, work, 'command2', Picture('command2'));
    // The picture is saved: Q ends the program without asking.
    await Press(browser, 'q');
    const code = await browser.evaluate(`new Promise((resolve) => {
      if (Module.zorvaneExitCode !== undefined) resolve(Module.zorvaneExitCode);
      else { const page = Module.onZorvaneEnd; Module.onZorvaneEnd = (c) => { page(c); resolve(c); }; } }).then((code) => Module.zorvaneStored().then(() => code))`);
    if (code !== 0) throw new Error('the program ended with ' + code);
    console.log('ok: the program ended and its files are stored');
    await CheckEndedAndStartAgain(browser);
    await WaitForPicture(browser, work, 'start2', Picture('start2'));
    await UploadAndDownload(browser, work);
    if (errors.length > 0) throw new Error('the page reported errors:\n' + errors.join('\n'));
    console.log('ok: no page errors');
    fs.rmSync(work, { recursive: true, force: true });
  } finally {
    await browser.close();
    server.close();
  }
}

Main().then(() => process.exit(0), (error) => {
  console.error('FAILED: ' + error.message);
  process.exit(1);
});

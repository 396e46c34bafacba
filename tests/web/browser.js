'use strict';
// A small driver of a headless chromium over its DevTools pipe (fd 3 and 4,
// messages ended by a NUL byte), and a static file server for the page: what
// the web page's test needs, with nothing from outside.
const { spawn } = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');

const kTypes = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };

// Serves `folder` on 127.0.0.1 at a free port; resolves to the server.
function serve(folder, port = 0) {
  folder = path.resolve(folder);
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    const file = path.join(folder, path.normalize(name === '/' ? '/index.html' : name));
    if (!file.startsWith(folder + path.sep)) { response.writeHead(403); response.end(); return; }
    fs.readFile(file, (error, data) => {
      if (error) { response.writeHead(404); response.end(); return; }
      response.writeHead(200, { 'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream',
                                'Cache-Control': 'no-store' });
      response.end(data);
    });
  });
  return new Promise((resolve) => server.listen(port, '127.0.0.1', () => resolve(server)));
}

class Browser {
  // Starts chromium with a fresh profile of its own.
  static async launch(executable) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zorvane-web-'));
    const flags = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                   '--disable-background-networking', '--disable-component-update', '--disable-sync',
                   '--remote-debugging-pipe', '--user-data-dir=' + profile, '--autoplay-policy=no-user-gesture-required',
                   'about:blank'];
    if (process.getuid && process.getuid() === 0) flags.unshift('--no-sandbox');
    const child = spawn(executable, flags, { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
    const browser = new Browser(child, profile);
    await browser.attach();
    return browser;
  }

  constructor(child, profile) {
    this.child = child;
    this.profile = profile;
    this.next_id = 1;
    this.pending = new Map();
    this.listeners = [];
    this.stderr = '';
    child.stderr.on('data', (d) => { this.stderr += d; });
    let buffer = Buffer.alloc(0);
    child.stdio[4].on('data', (chunk) => {
      buffer = Buffer.concat([buffer, chunk]);
      for (let end; (end = buffer.indexOf(0)) >= 0; buffer = buffer.subarray(end + 1)) {
        const message = JSON.parse(buffer.subarray(0, end).toString('utf8'));
        if (message.id && this.pending.has(message.id)) {
          const { resolve, reject } = this.pending.get(message.id);
          this.pending.delete(message.id);
          if (message.error) reject(new Error(JSON.stringify(message.error)));
          else resolve(message.result);
        } else {
          for (const listener of this.listeners) listener(message);
        }
      }
    });
    this.exited = new Promise((resolve) => child.on('exit', resolve));
  }

  send(method, params = {}, session = this.session) {
    const id = this.next_id++;
    const message = { id, method, params };
    if (session) message.sessionId = session;
    this.child.stdio[3].write(JSON.stringify(message) + '\0');
    return new Promise((resolve, reject) => this.pending.set(id, { resolve, reject }));
  }

  on(method, callback) {
    this.listeners.push((m) => { if (m.method === method && m.sessionId === this.session) callback(m.params); });
  }

  async attach() {
    const { targetInfos } = await this.send('Target.getTargets', {}, null);
    let page = targetInfos.find((t) => t.type === 'page');
    if (!page) page = { targetId: (await this.send('Target.createTarget', { url: 'about:blank' }, null)).targetId };
    const { sessionId } = await this.send('Target.attachToTarget', { targetId: page.targetId, flatten: true }, null);
    this.session = sessionId;
    await this.send('Page.enable');
    await this.send('Runtime.enable');
  }

  // The value of a page expression (awaited when it is a promise).
  async evaluate(expression) {
    const r = await this.send('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true });
    if (r.exceptionDetails) throw new Error(expression + ': ' + JSON.stringify(r.exceptionDetails));
    return r.result.value;
  }

  // Opens `url` and resolves once its document has loaded.
  async navigate(url) {
    await this.send('Page.navigate', { url });
    await this.loaded((href) => href === url);
  }

  async reload() {
    const before = await this.evaluate('performance.timeOrigin');
    await this.send('Page.reload', { ignoreCache: true });
    await this.loaded(() => true, before);
  }

  // Waits for a document whose address passes `wanted` (and, when given, that
  // is newer than the one of `time_origin`) to have loaded.
  async loaded(wanted, time_origin = -1) {
    for (;;) {
      try {
        const [href, state, origin] = await this.evaluate('[location.href, document.readyState, performance.timeOrigin]');
        if (wanted(href) && state === 'complete' && origin !== time_origin) return;
        if (href.startsWith('chrome-error:')) throw new Error('the browser could not load the page');
      } catch (e) {
        if (e.message === 'the browser could not load the page') throw e;
        // The document changed under the question: ask the next one.
      }
      await new Promise((resolve) => setTimeout(resolve, 20));
    }
  }

  async close() {
    try { await Promise.race([this.send('Browser.close', {}, null), this.exited]); } catch (e) { /* gone already */ }
    await this.exited;
    fs.rmSync(this.profile, { recursive: true, force: true });
  }
}

module.exports = { Browser, serve };

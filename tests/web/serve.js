'use strict';
// Serves a folder on 127.0.0.1 (make web-serve): node serve.js FOLDER PORT.
const { serve } = require('./browser.js');
serve(process.argv[2], Number(process.argv[3] || 0)).then((server) => {
  process.on('SIGINT', () => { server.close(); process.exit(0); });
});

// Formats every line of a file as one SQL statement with the npm package
// sql-formatter (installed under the folder given second) and prints the
// number of statements, of failures and of characters written.
'use strict';
const fs = require('fs');
const path = require('path');

const [file, moduleDir] = process.argv.slice(2);
const { format } = require(path.join(moduleDir, 'node_modules', 'sql-formatter'));
const lines = fs.readFileSync(file, 'utf8').split('\n').filter((l) => l.length > 0);
let failed = 0;
let chars = 0;
for (const line of lines) {
  try {
    chars += format(line, { language: 'plsql' }).length;
  } catch (e) {
    failed += 1;
  }
}
process.stdout.write(`${lines.length} ${failed} ${chars}\n`);

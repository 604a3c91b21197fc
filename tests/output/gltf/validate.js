// Runs the Khronos glTF validator on each file named: node validate.js FILE...
// Prints one line of JSON a file ({"file", "errors", "warnings", "messages"}) with the errors and
// warnings found, and exits 1 when there is any. Resources a .gltf names are read beside it.
"use strict";
const fs = require("fs");
const path = require("path");
const validator = require("gltf-validator");

async function check(file) {
    const folder = path.dirname(file);
    const report = await validator.validateBytes(new Uint8Array(fs.readFileSync(file)), {
        uri: path.basename(file),
        externalResourceFunction: (uri) =>
            new Promise((resolve, reject) => {
                try {
                    resolve(new Uint8Array(fs.readFileSync(path.join(folder, decodeURIComponent(uri)))));
                } catch (error) {
                    reject(error.toString());
                }
            }),
    });
    const serious = report.issues.messages.filter((m) => m.severity <= 1);
    console.log(JSON.stringify({file, errors: report.issues.numErrors,
                                warnings: report.issues.numWarnings, messages: serious}));
    return serious.length === 0;
}

(async () => {
    let clean = true;
    for (const file of process.argv.slice(2))
        clean = (await check(file)) && clean;
    process.exit(clean ? 0 : 1);
})().catch((error) => {
    console.error(error.toString());
    process.exit(2);
});

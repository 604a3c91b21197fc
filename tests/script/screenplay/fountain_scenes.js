// Prints what fountain-js reads in a Fountain file, scene by scene, as one line of JSON:
// node fountain_scenes.js FILE
//   [{"heading", "number", "characters", "words"}, ...]
// "characters" are the names that speak, each once in the order they first speak, without an
// extension such as "(V.O.)"; "words" are those of action (centred too) and dialogue: stretches
// between white space that hold a letter or a digit.
"use strict";
const fs = require("fs");
const { Fountain } = require("fountain-js");

const tokens = new Fountain().parse(fs.readFileSync(process.argv[2], "utf8"), true).tokens;
const words = (text) => text.split(/\s+/).filter((word) => /[\p{L}\p{N}]/u.test(word)).length;
const scenes = [];
for (const token of tokens) {
    if (token.type === "scene_heading") {
        scenes.push({ heading: token.text, number: token.scene_number || "", characters: [], words: 0 });
        continue;
    }
    const scene = scenes[scenes.length - 1];
    if (!scene)
        continue;
    if (token.type === "character") {
        const name = token.text.split("(")[0].trim();
        if (!scene.characters.includes(name))
            scene.characters.push(name);
    } else if (["action", "centered", "dialogue"].includes(token.type)) {
        scene.words += words(token.text);
    }
}
console.log(JSON.stringify(scenes));

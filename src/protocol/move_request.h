// One think: from the game record to a move reply.
#pragma once

struct Engine;

// Runs on the worker once per wake-up: start the turn clock, load the
// position, choose a move, record it as the engine's own and reply "x,y"
// (or ERROR "No space").
void think_and_reply(Engine& engine);

// The add-in's tool-window documents get their forms in the IDE shell's
// docks. A program that hosts the add-in in the shell calls this once.
#pragma once

void showHostDocumentsInShell();

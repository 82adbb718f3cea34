#pragma once

#include <QString>

// The font the window draws with, as the Font menu marks it.
struct FontInUse {
    QString CharacterFile;  // a bare name of the tool's folder, while Other is empty
    QString Other;          // else a font file's path or a system family pattern
    bool Loaded = false;    // a font that did not load is marked nowhere
};

// An entry of the Font menu's list: a character file of the tool's folder
// by its bare name, or a font file by its path ("#N" after it for a later
// face of a collection).
struct FontEntry {
    QString Value;
    bool CharacterFile = false;
};

// Whether `entry` is the font in use. Two paths are the same font when they
// name the same face of the same file, however each spells the file.
bool IsFontInUse(const FontEntry& entry, const FontInUse& font);

// Whether the font in use is a system family: System Font... is marked.
bool SystemFamilyInUse(const FontInUse& font);

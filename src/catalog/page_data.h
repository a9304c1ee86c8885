#pragma once

#include <span>
#include <string>
#include <string_view>

#include "catalog/catalog_entry.h"

namespace korvane::catalog {

// The catalogue's data as its page reads it (catalog.js), one JSON object that holds the maps
// as columns rather than one object each, and only what the page shows:
//   "format": 2, "generated": <UTC time>,
//   "folders", "games", "game_types": each distinct text once,
//   "id", "path", "title", "author": texts; "folder", "game", "game_type": indices into the
//   tables above; "size", "players_min", "players_max": numbers; "mtime": seconds since 1970
//   (UTC) or null; "thumb": 1 when thumbs/<id>.png is written, else 0; "shots": the number of
//   shots/<id>_<i>.png when they are i = 0, 1, ..., else the list of their i,
//   "file", "description", "errors": objects keyed by the map's index, holding only the
//   maps that have one ("file" only where it is not the folder and "/" and the path),
//   "complete": 1, 0, or null when the map's dependencies are unknown; "dependencies" and
//   "providers": each distinct package name and providing file once; "needs": keyed by the
//   map's index, how many packages the game or any install meets, then each other one as
//   name index * 8 + status (2 found in the collection, 4 partial, 5 unreadable, 6 missing,
//   7 found in the map's archive),
//   or as [that, provider index] when a file provides it (for a missing one, the file that
//   usually would); "music_missing": keyed by the index of each map whose music is missing,
//   its song; "copies": keyed by the index of a map that has copies elsewhere (the same
//   "map_hash"), the indices of the others, which the page shows on its card alone.
// The entries' JSON texts are copied as they are.
std::string PageData(std::string_view generated, std::span<const CatalogEntry* const> entries);

// The statement of catalog.js that hands the page that data: the JSON inside a comment in a
// function's body, read back by the function's source text (every "*/" in it written as its
// JSON equal "*\/") and handed to JSON.parse. A browser skips a comment many times faster than
// it reads a string or object literal of that size, and keeps no copy of it.
std::string PageScript(std::string_view generated, std::span<const CatalogEntry* const> entries);

}  // namespace korvane::catalog

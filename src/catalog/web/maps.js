// korvane-cli catalog: the maps of the page, as columns. Everything a keystroke or a sort needs
// is prepared once here, so that the page's work follows what is on screen, not the collection.
"use strict";

window.KorvaneMaps = (function () {
  // The stock games by their common names, keyed by the game label in lower case.
  const GAME_NAMES = new Map([
    ["deathmatch", "Deathmatch"],
    ["teamgame", "Team Deathmatch"],
    ["ctfgame", "Capture the Flag"],
    ["vehiclectfgame", "Vehicle CTF"],
    ["bombingrun", "Bombing Run"],
    ["doubledom", "Double Domination"],
    ["assault", "Assault"],
    ["onslaught", "Onslaught"],
    ["lastmanstandinggame", "Last Man Standing"],
    ["lastmanstanding", "Last Man Standing"],
    ["lms", "Last Man Standing"],
    ["invasion", "Invasion"],
    ["mutantgame", "Mutant"],
    ["mutant", "Mutant"],
  ]);

  const text = (value) => (typeof value === "string" ? value : "");
  const number = (value) => (typeof value === "number" && isFinite(value) ? value : 0);
  const list = (value, length, fill) => {
    const column = Array.isArray(value) ? value : [];
    return column.length >= length ? column : column.concat(new Array(length - column.length).fill(fill));
  };
  const sparse = (value) => (value && typeof value === "object" && !Array.isArray(value) ? value : {});

  // A dependency's status code (its name's index times 8 plus this) in the page's data.
  const STATUSES = ["found", "found", "found", "stock", "partial", "unreadable", "missing", "found"];
  const PLACES = ["the game", "the game's download cache", "the collection", "", "", "", "", "its archive"];
  const MET = new Set([0, 1, 3]); // met by the game or any full install
  function statusCode(needed) {
    const at = STATUSES.indexOf(text(needed.status));
    if (at !== 0) return at < 0 ? 6 : at;
    return { collection: 2, cache: 1, archive: 7 }[needed.where] || 0;
  }

  // Entries as catalog.json has them (one object per map) into the columns catalog.js holds.
  function columnsOf(entries) {
    const data = { format: 2, folders: [], games: [], game_types: [], file: {}, description: {}, errors: {},
      complete: [], dependencies: [], providers: [], needs: {}, music_missing: {}, copies: {} };
    const byHash = new Map(); // map_hash -> the indices of its copies
    const keys = ["id", "folder", "path", "size", "mtime", "title", "author", "players_min",
      "players_max", "game", "game_type", "shots", "thumb"];
    for (const key of keys) data[key] = [];
    const indexIn = (table, value) => {
      const at = table.indexOf(value);
      return at >= 0 ? at : table.push(value) - 1;
    };
    entries.forEach((entry, i) => {
      if (!entry || typeof entry !== "object") entry = {};
      const id = text(entry.id);
      const shots = Array.isArray(entry.shots) ? entry.shots : [];
      data.id.push(id);
      data.folder.push(indexIn(data.folders, text(entry.folder)));
      data.path.push(text(entry.path));
      if (entry.file) data.file[i] = text(entry.file);
      data.size.push(number(entry.size));
      const mtime = Date.parse(text(entry.mtime));
      data.mtime.push(isNaN(mtime) ? null : Math.floor(mtime / 1000));
      for (const key of ["title", "author"]) data[key].push(text(entry[key]));
      for (const key of ["players_min", "players_max"]) data[key].push(number(entry[key]));
      data.game.push(indexIn(data.games, text(entry.game)));
      data.game_type.push(indexIn(data.game_types, text(entry.game_type)));
      const prefix = "shots/" + id + "_";
      data.shots.push(shots.map((name) => parseInt(text(name).slice(prefix.length), 10)).filter((n) => n >= 0));
      data.thumb.push(entry.thumb ? 1 : 0);
      if (entry.description) data.description[i] = text(entry.description);
      if (Array.isArray(entry.errors) && entry.errors.length) data.errors[i] = entry.errors.map(text);
      const needs = entry.needs && typeof entry.needs === "object" ? entry.needs : null;
      data.complete.push(needs ? (needs.complete ? 1 : 0) : null);
      if (typeof entry.map_hash === "string") byHash.set(entry.map_hash, (byHash.get(entry.map_hash) || []).concat(i));
      if (!needs) return;
      const codes = [0];
      for (const needed of Array.isArray(needs.packages) ? needs.packages : []) {
        const status = statusCode(needed || {});
        if (MET.has(status)) {
          ++codes[0];
          continue;
        }
        const code = indexIn(data.dependencies, text(needed.name)) * 8 + status;
        const file = needed.path || (status === 6 && needed.usual_file);
        codes.push(file ? [code, indexIn(data.providers, text(file))] : code);
      }
      data.needs[i] = codes;
      if (needs.music && needs.music.status === "missing") data.music_missing[i] = text(needs.music.song);
    });
    // As the catalogue writes them: the first complete copy stands for the others.
    for (const copies of byHash.values()) {
      if (copies.length < 2) continue;
      const shown = copies.find((i) => data.complete[i] === 1);
      const first = shown === undefined ? copies[0] : shown;
      data.copies[first] = copies.filter((i) => i !== first);
    }
    return data;
  }

  // Made on the first sort, not at load: a collator takes a while to make.
  let compares = null;
  function collators() {
    if (!compares) {
      compares = {
        base: new Intl.Collator(undefined, { sensitivity: "base", numeric: true }).compare,
        exactly: new Intl.Collator(undefined, { numeric: true }).compare,
      };
    }
    return compares;
  }

  // "DeathMatch" -> "Deathmatch", "xFooGame" -> "FooGame": the common name of a stock game,
  // else the label without a class's "x" prefix.
  const gameName = (label) => GAME_NAMES.get(label.toLowerCase()) || label.replace(/^x(?=[A-Z])/, "");

  // Game label in lower case -> { name, classes }: labels that differ only in case are one game.
  // Worked out per distinct label and class, not per map.
  function groupGames(data, n) {
    const labels = data.games.map(text);
    const classes = data.game_types.map(text);
    const pairs = new Set();
    let last = -1;
    for (let i = 0; i < n; ++i) {
      const pair = data.game[i] * classes.length + data.game_type[i];
      if (pair !== last) pairs.add(pair);
      last = pair;
    }
    const groups = new Map();
    for (const pair of pairs) {
      const label = labels[Math.floor(pair / classes.length)] || "";
      const type = classes[pair % classes.length] || "";
      if (!label) continue;
      const key = label.toLowerCase();
      const group = groups.get(key) || { label, classes: new Set() };
      // The same spelling whatever the order of the maps; capitals sort first.
      if (label < group.label) group.label = label;
      if (type) group.classes.add(type);
      groups.set(key, group);
    }
    const games = new Map();
    for (const [key, group] of groups) games.set(key, { name: gameName(group.label), classes: [...group.classes].sort() });
    return { games, keyOf: labels.map((label) => label.toLowerCase()) };
  }

  function load(raw) {
    let data = raw && typeof raw === "object" ? raw : {};
    if (data.format !== 2 && Array.isArray(data.maps)) data = columnsOf(data.maps);
    const ids = Array.isArray(data.id) ? data.id : [];
    const n = ids.length;
    for (const key of ["folders", "games", "game_types"]) data[key] = Array.isArray(data[key]) ? data[key] : [];
    for (const key of ["folder", "size", "players_min", "players_max", "game", "game_type", "thumb"]) {
      data[key] = list(data[key], n, 0);
    }
    for (const key of ["path", "title", "author"]) data[key] = list(data[key], n, "");
    data.mtime = list(data.mtime, n, null);
    data.shots = list(data.shots, n, 0);
    const files = sparse(data.file);
    const descriptions = sparse(data.description);
    const errors = sparse(data.errors);
    const { games, keyOf } = groupGames(data, n);
    // What the maps need is read on first use: a card drawn, the viewer or the filter.
    let needed = null;
    function dependencies() {
      if (!needed) {
        needed = {
          complete: list(data.complete, n, null),
          names: Array.isArray(data.dependencies) ? data.dependencies : [],
          files: Array.isArray(data.providers) ? data.providers : [],
          lists: sparse(data.needs),
          songsMissing: sparse(data.music_missing),
        };
      }
      return needed;
    }

    // Copies of one map show as one card, that of the copy standing for them; the others are
    // left out of every order, and a link to one of them leads to it.
    const copiesOf = sparse(data.copies);
    const standsFor = new Map(); // a copy left out -> the one shown
    for (const shown of Object.keys(copiesOf)) {
      const others = Array.isArray(copiesOf[shown]) ? copiesOf[shown] : [];
      for (const other of others) {
        if (Number.isInteger(other) && other >= 0 && other < n && String(other) !== shown) standsFor.set(other, Number(shown));
      }
    }
    const copies = (i) => {
      const others = Array.isArray(copiesOf[i]) ? copiesOf[i].filter((other) => standsFor.get(other) === i) : [];
      return [i].concat(others);
    };
    const path = (i) => text(data.path[i]);
    const fileName = (i) => path(i).slice(path(i).lastIndexOf("/") + 1);
    // The editor's default title says nothing about the map, so the file name stands in for it.
    const titles = new Array(n);
    for (let i = 0; i < n; ++i) {
      const title = text(data.title[i]);
      // Most titles neither start nor end with a space of any kind, nor are eight long.
      const first = title.charCodeAt(0);
      const last = title.charCodeAt(title.length - 1);
      if (title.length !== 8 && first > 32 && first < 127 && last > 32 && last < 127) {
        titles[i] = title;
        continue;
      }
      const trimmed = title.trim();
      const untitled = !trimmed || (trimmed.length === 8 && trimmed.toLowerCase() === "untitled");
      titles[i] = untitled ? fileName(i).replace(/\.ut2$/i, "") || "(untitled)" : title;
    }
    const author = (i) => text(data.author[i]);
    // What a search looks in, in lower case; made once, on the first search or when idle.
    let haystacks = null;
    function prepareSearch() {
      if (haystacks) return;
      haystacks = new Array(n);
      for (let i = 0; i < n; ++i) haystacks[i] = (titles[i] + "\n" + author(i) + "\n" + path(i)).toLowerCase();
      // A card is found by any of its copies' places.
      for (const [other, shown] of standsFor) haystacks[shown] += "\n" + path(other).toLowerCase();
    }

    // The names of the pictures follow from the id; an entry lists the indices of its
    // screenshots that have one, or just how many when they are the first ones.
    const shotIndices = (i) => {
      const shots = data.shots[i];
      if (Array.isArray(shots)) return shots.filter((index) => typeof index === "number");
      return Array.from({ length: Math.max(0, Math.floor(number(shots))) }, (_, index) => index);
    };

    const maps = {
      count: n - standsFor.size,
      games,
      generated: text(data.generated),
      id: (i) => text(ids[i]),
      title: (i) => titles[i],
      author,
      prepareSearch,
      path,
      file(i) {
        if (typeof files[i] === "string") return files[i];
        const folder = text(data.folders[data.folder[i]]);
        return (folder.endsWith("/") ? folder : folder + "/") + path(i);
      },
      size: (i) => number(data.size[i]),
      mtime: (i) => (typeof data.mtime[i] === "number" ? data.mtime[i] : null),
      description: (i) => text(descriptions[i]),
      errors: (i) => (Array.isArray(errors[i]) ? errors[i].map(text) : []),
      playersMin: (i) => number(data.players_min[i]),
      playersMax: (i) => number(data.players_max[i]),
      gameKey: (i) => keyOf[data.game[i]] || "",
      gameType: (i) => text(data.game_types[data.game_type[i]]),
      gameName: (i) => (games.get(keyOf[data.game[i]]) || { name: "" }).name,
      shotCount: (i) => shotIndices(i).length,
      shots: (i) => shotIndices(i).map((index) => "shots/" + text(ids[i]) + "_" + index + ".png"),
      thumb: (i) => (data.thumb[i] ? "thumbs/" + text(ids[i]) + ".png" : ""),
      // true, false, or null when the catalogue does not know.
      complete(i) {
        const complete = dependencies().complete[i];
        return complete === 1 ? true : complete === 0 ? false : null;
      },
      musicMissing: (i) => Object.prototype.hasOwnProperty.call(dependencies().songsMissing, i),
      // The song of a map whose music is missing.
      song: (i) => text(dependencies().songsMissing[i]),
      // The map and its copies elsewhere, this one first.
      copies,
      // How many packages the game or any install meets, and each other one: its name, status
      // ("found", "partial", "unreadable", "missing"), where it was found and the file, or for
      // a missing one the file it usually is.
      needs(i) {
        const { names, files, lists } = dependencies();
        const codes = Array.isArray(lists[i]) ? lists[i] : [];
        const packages = codes.slice(1).map((item) => {
          const code = number(Array.isArray(item) ? item[0] : item);
          const status = code % 8;
          const file = Array.isArray(item) ? text(files[item[1]]) : "";
          return {
            name: text(names[Math.floor(code / 8)]),
            status: STATUSES[status] || "missing",
            place: PLACES[status] || "",
            file: status === 6 ? "" : file,
            usual: status === 6 ? file : "",
          };
        });
        return { met: number(codes[0]), packages };
      },
    };
    maps.lacking = (i) => maps.needs(i).packages.filter((needed) => needed.status !== "found").length;

    let byId = null;
    const shownOf = (index) => (index === undefined ? -1 : standsFor.has(index) ? standsFor.get(index) : index);
    maps.indexOf = (id) => {
      if (!byId) byId = new Map(ids.map((value, i) => [value, i]));
      return shownOf(byId.get(id));
    };
    // The map of the catalogue whose package is that file (its card's, for a copy); -1 for none.
    let byFile = null;
    maps.indexOfFile = (file) => {
      if (!byFile) byFile = new Map(ids.map((value, i) => [maps.file(i), i]));
      return shownOf(byFile.get(file));
    };

    // Sort orders are made on first use and kept; each breaks ties by name, then by the
    // catalogue's own order, so that every order is complete and the same every time.
    const orders = new Map();
    // A rank per map for a text, sorting each distinct text once.
    function textRanks(texts, last) {
      const distinct = [...new Set(texts)];
      if (distinct.length > 1) {
        const { base, exactly } = collators();
        distinct.sort((a, b) => {
          if (a === last || b === last) return (a === last) - (b === last);
          return base(a, b) || exactly(a, b) || (a < b ? -1 : a > b ? 1 : 0);
        });
      }
      const rank = new Map(distinct.map((value, index) => [value, index]));
      return Int32Array.from(texts, (value) => rank.get(value));
    }
    let nameRank = null;
    function ranked(keyOfMap) {
      if (!nameRank) nameRank = textRanks(titles, null);
      const order = Int32Array.from({ length: n }, (_, i) => i);
      return order.sort((a, b) => keyOfMap(a, b) || nameRank[a] - nameRank[b] || a - b);
    }
    // By name alone the ranks are the order: the maps of each rank, in the catalogue's order.
    function byName() {
      if (!nameRank) nameRank = textRanks(titles, null);
      const starts = new Int32Array(n + 1);
      for (let i = 0; i < n; ++i) ++starts[nameRank[i] + 1];
      for (let rank = 1; rank <= n; ++rank) starts[rank] += starts[rank - 1];
      const order = new Int32Array(n);
      for (let i = 0; i < n; ++i) order[starts[nameRank[i]]++] = i;
      return order;
    }
    const SORTS = {
      name: byName,
      author: () => {
        const authorRank = textRanks(Array.from({ length: n }, (_, i) => author(i) || "\uffff"), "\uffff");
        return ranked((a, b) => authorRank[a] - authorRank[b]);
      },
      size: () => ranked((a, b) => maps.size(b) - maps.size(a)),
      date: () => ranked((a, b) => (maps.mtime(b) || 0) - (maps.mtime(a) || 0)),
    };
    maps.order = (sort) => {
      const name = Object.prototype.hasOwnProperty.call(SORTS, sort) ? sort : "name";
      if (!orders.has(name)) {
        const order = SORTS[name]();
        orders.set(name, standsFor.size ? order.filter((i) => !standsFor.has(i)) : order);
      }
      return orders.get(name);
    };

    // The maps of `order` that hold every word, are of the game and, for `complete`
    // "complete" or "incomplete", are so; the order itself when nothing narrows it.
    maps.filter = (order, query, game, complete) => {
      const words = query.toLowerCase().split(/\s+/).filter(Boolean);
      const wanted = complete === "complete" ? 1 : complete === "incomplete" ? 0 : null;
      if (!words.length && !game && wanted === null) return order;
      prepareSearch();
      const completes = wanted === null ? null : dependencies().complete;
      const kept = new Int32Array(order.length);
      let count = 0;
      for (let k = 0; k < order.length; ++k) {
        const i = order[k];
        if (game && keyOf[data.game[i]] !== game) continue;
        if (completes && completes[i] !== wanted) continue;
        const haystack = haystacks[i];
        let all = true;
        for (const word of words) {
          if (!haystack.includes(word)) {
            all = false;
            break;
          }
        }
        if (all) kept[count++] = i;
      }
      return kept.subarray(0, count);
    };
    return maps;
  }

  return { load };
})();

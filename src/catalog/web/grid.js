// korvane-cli catalog: the grid of cards. Every card has one size, so the rows are laid out by
// arithmetic: the grid is as tall as the whole result (the scroll bar tells where one is), and
// only the cards of the rows in view, and a few rows around them, are in the document.
"use strict";

// `covered()` is how far down the window a bar over the grid reaches.
window.KorvaneGrid = function (grid, makeCard, covered) {
  const MARGIN_ROWS = 3;
  // Cards made lately are kept, drawn or not, so that clearing a search or scrolling back
  // shows the same nodes with their pictures loaded instead of making them again.
  const KEPT_CARDS = 600;
  const rows = document.createElement("div");
  rows.className = "rows";
  grid.replaceChildren(rows);

  let items = new Int32Array(0); // the maps shown, in their order
  let columns = 1;
  let rowHeight = 1;
  let first = 0; // the range of `items` drawn: [first, last)
  let last = 0;
  let drawn = new Map(); // map -> its card, for the maps in the range
  const made = new Map(); // map -> its card, the latest used last
  let metrics = null; // the sizes page.css gives, read once

  function cardOf(map) {
    let card = made.get(map);
    if (card) made.delete(map);
    else card = makeCard(map);
    made.set(map, card);
    if (made.size > KEPT_CARDS) {
      for (const old of made.keys()) {
        if (made.size <= KEPT_CARDS) break;
        if (!drawn.has(old)) made.delete(old);
      }
    }
    return card;
  }

  function measure() {
    if (!metrics) {
      const style = getComputedStyle(grid);
      const pixels = (name) => parseFloat(style.getPropertyValue(name)) || 0;
      metrics = { gap: pixels("--gap"), min: pixels("--card-min"), info: pixels("--info-height") };
    }
    const gap = metrics.gap;
    const width = grid.clientWidth;
    columns = Math.max(1, Math.floor((width + gap) / (metrics.min + gap)));
    const cardWidth = (width - gap * (columns - 1)) / columns;
    const cardHeight = Math.ceil(cardWidth / 2 + metrics.info);
    rowHeight = cardHeight + gap;
    rows.style.gridTemplateColumns = "repeat(" + columns + ", minmax(0, 1fr))";
    rows.style.gridAutoRows = cardHeight + "px";
    const rowCount = Math.ceil(items.length / columns);
    grid.style.height = Math.max(0, rowCount * rowHeight - gap) + "px";
  }

  // The range of items in the rows that the window shows, with the margin.
  function inView() {
    const top = grid.getBoundingClientRect().top;
    const firstRow = Math.max(0, Math.floor(-top / rowHeight) - MARGIN_ROWS);
    const endRow = Math.max(0, Math.ceil((window.innerHeight - top) / rowHeight) + MARGIN_ROWS);
    return [Math.min(items.length, firstRow * columns), Math.min(items.length, endRow * columns)];
  }

  // Draws the range; cards that stay keep their nodes, so focus and loaded pictures stay too.
  function draw(rebuild) {
    const [from, to] = inView();
    if (!rebuild && from === first && to === last) return;
    const next = new Map();
    const cardAt = (k) => {
      const map = items[k];
      const card = drawn.get(map) || cardOf(map);
      next.set(map, card);
      return card;
    };
    if (rebuild || to <= first || from >= last) {
      const cards = [];
      for (let k = from; k < to; ++k) cards.push(cardAt(k));
      rows.replaceChildren(...cards);
    } else {
      for (let k = first; k < Math.min(from, last); ++k) drawn.get(items[k]).remove();
      for (let k = Math.max(to, first); k < last; ++k) drawn.get(items[k]).remove();
      for (let k = Math.max(from, first); k < Math.min(to, last); ++k) cardAt(k);
      const before = [];
      for (let k = from; k < first; ++k) before.push(cardAt(k));
      rows.prepend(...before);
      const after = [];
      for (let k = last; k < to; ++k) after.push(cardAt(k));
      rows.append(...after);
    }
    drawn = next;
    first = from;
    last = to;
    rows.style.transform = "translateY(" + Math.floor(from / columns) * rowHeight + "px)";
  }

  // The browser sends scroll events once a frame at most, so each draws at once.
  window.addEventListener("scroll", () => draw(false), { passive: true });
  window.addEventListener("resize", () => {
    // The first item in view stays in view as the columns change (and the bar above, too).
    const firstShown = Math.max(0, Math.floor(-grid.getBoundingClientRect().top / rowHeight)) * columns;
    measure();
    const top = grid.getBoundingClientRect().top;
    if (top < 0) window.scrollBy(0, top + Math.floor(firstShown / columns) * rowHeight);
    draw(true);
  });

  return {
    // Shows these maps from the top of the grid's order; drawn at once.
    show(maps) {
      items = maps;
      measure();
      draw(true);
    },
    // Scrolls the item at `position` into view when it is not, and hands back its card.
    reveal(position) {
      if (position < 0 || position >= items.length) return null;
      const top = grid.getBoundingClientRect().top + Math.floor(position / columns) * rowHeight;
      const bar = covered();
      if (top < bar || top + rowHeight > window.innerHeight) window.scrollBy(0, top - bar - 8);
      draw(false);
      return drawn.get(items[position]) || null;
    },
    card: (map) => drawn.get(map) || null,
    drawnCount: () => drawn.size,
  };
};

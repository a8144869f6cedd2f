import { useLayoutEffect, useRef, useState } from 'react';

/** Rows [first, last) of a list that need drawing. */
export interface RowRange {
  first: number;
  last: number;
}

/**
 * The rows of a list of `count` rows of `rowHeight` px that meet the viewport,
 * widened by `overscan` rows on each side; `listTop` is the list's top edge
 * relative to the viewport (negative once scrolled past).
 */
export function rowsInView(count: number, rowHeight: number, listTop: number, viewportHeight: number, overscan: number): RowRange {
  const clamp = (n: number, lo: number) => Math.min(count, Math.max(lo, n));
  const first = clamp(Math.floor(-listTop / rowHeight) - overscan, 0);
  const last = clamp(Math.ceil((viewportHeight - listTop) / rowHeight) + overscan, first);
  return { first, last };
}

/**
 * Long tables (thousands of accounts or log entries) draw only the rows near
 * the viewport as the page scrolls; spacers above and below keep the page's
 * height, so the scroll bar, the row order and the row numbers are those of
 * the whole list. Attach `anchor` to the table body.
 */
export function useWindowedRows<T extends HTMLElement>(count: number, rowHeight: number, overscan = 10) {
  const anchor = useRef<T>(null);
  // The viewport's first and last row index, unclamped: it changes only when
  // a row boundary is crossed, so scrolling within a row renders nothing.
  const [view, setView] = useState(() => ({ top: 0, bottom: Math.ceil(window.innerHeight / rowHeight) }));

  useLayoutEffect(() => {
    const measure = () => {
      const listTop = anchor.current?.getBoundingClientRect().top ?? 0;
      const top = Math.floor(-listTop / rowHeight);
      const bottom = Math.ceil((window.innerHeight - listTop) / rowHeight);
      setView((prev) => (prev.top === top && prev.bottom === bottom ? prev : { top, bottom }));
    };
    measure();
    window.addEventListener('scroll', measure, { passive: true });
    window.addEventListener('resize', measure);
    return () => {
      window.removeEventListener('scroll', measure);
      window.removeEventListener('resize', measure);
    };
  }, [count, rowHeight]);

  const { first, last } = rowsInView(count, rowHeight, -view.top * rowHeight, (view.bottom - view.top) * rowHeight, overscan);
  return { anchor, first, last, padTop: first * rowHeight, padBottom: (count - last) * rowHeight };
}

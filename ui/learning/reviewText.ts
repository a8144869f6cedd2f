export const REVIEW_MAX_LENGTH = 280;

/**
 * The text after an edit: a change that would pass the limit is refused whole
 * (a long paste is dropped, not cut). Length counts UTF-16 code units, as the
 * text field does, so some emoji count as two.
 */
export function acceptedReviewText(previous: string, next: string): string {
  return next.length <= REVIEW_MAX_LENGTH ? next : previous;
}

export const REVIEW_LINE_LENGTH = 130;

/**
 * A review's content as displayed lines: successive runs of 1 to 130
 * characters without a line break. Long lines are cut even inside a word; the
 * content's own breaks end a line and empty lines vanish. Counting by code
 * point keeps an emoji from being split across two lines.
 */
const LINE_RUN = new RegExp(`[^\\n\\r\\u2028\\u2029]{1,${REVIEW_LINE_LENGTH}}`, 'gu');

export function reviewLines(content: string): string[] {
  return content.match(LINE_RUN) ?? [];
}

/** Longest piece of a comment shown in full, and the length of a shortened one. */
export const PIECE_LENGTH = 50;

/**
 * A comment cut for showing in full: pieces of at most 50 characters, a piece
 * also ending at each line break (breaks are not shown, empty lines give no
 * piece). Characters are counted as code points, so no emoji is cut in two.
 */
export function commentPieces(content: string): string[] {
  return content.split(/\r\n|\n|\r/).flatMap((line) => {
    const chars = Array.from(line);
    const pieces: string[] = [];
    for (let i = 0; i < chars.length; i += PIECE_LENGTH) pieces.push(chars.slice(i, i + PIECE_LENGTH).join(''));
    return pieces;
  });
}

/** The shortened comment, or null when the comment is short enough to show as it comes. */
export function shortenedComment(content: string): string | null {
  const chars = Array.from(content);
  return chars.length > PIECE_LENGTH ? chars.slice(0, PIECE_LENGTH).join('') : null;
}

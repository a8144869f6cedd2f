import { Fragment } from 'react';

// Two asterisks, the shortest run without a line break, two asterisks.
const BOLD_RUN = /\*\*(.*?)\*\*/;

export type PolicyPiece = { bold: true; text: string } | { bold: false; lines: string[] };

/**
 * Cuts an item's text into alternating plain and bold pieces (plain first and
 * last); plain pieces are cut into lines at each "<br/>". Nothing is HTML.
 */
export function policyPieces(texto: string): PolicyPiece[] {
  return texto.split(BOLD_RUN).map((text, i) => (i % 2 === 1 ? { bold: true, text } : { bold: false, lines: text.split('<br/>') }));
}

/** One policy item's text with its small markup: **bold** runs and <br/> breaks. */
export function PolicyText({ texto }: { texto: string }) {
  return (
    <>
      {policyPieces(texto).map((piece, i) =>
        piece.bold ? (
          <strong key={i} className="font-extrabold text-black dark:text-white">
            {piece.text}
          </strong>
        ) : (
          <Fragment key={i}>
            {piece.lines.map((line, j) => (
              <Fragment key={j}>
                {j > 0 ? <br /> : null}
                {line}
              </Fragment>
            ))}
          </Fragment>
        ),
      )}
    </>
  );
}

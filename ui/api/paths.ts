// Path pieces shared by every API operation.

/** An identifier as decimal digits; anything else is a programming error. */
export function idSegment(id: number | string): string {
  const text = String(id);
  if (!/^\d+$/.test(text)) throw new TypeError(`identifier must be decimal digits: ${text}`);
  return text;
}

/** A free-text value as one query-parameter value: nothing in it can add a parameter or end the address. */
export function queryValue(term: string): string {
  return encodeURIComponent(term);
}

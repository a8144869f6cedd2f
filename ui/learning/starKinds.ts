export type StarKind = 'full' | 'half' | 'empty';

/** The five stars for a rating (a number or a numeric string): full at k, half from k − 0.5. */
export function starKinds(value: number | string): StarKind[] {
  const v = Number(value);
  return [1, 2, 3, 4, 5].map((k) => (v >= k ? 'full' : v >= k - 0.5 ? 'half' : 'empty'));
}

import type { ActivityLogEntry } from '../../api/logs';

/** The filter's categories, in order: the label beside the box and the phrase an entry must contain (case-sensitive). */
export const CATEGORIES = [
  { label: 'El usuario vio el video', phrase: 'vio el video' },
  { label: 'El usuario actualizó su contraseña', phrase: 'El usuario actualizó su contraseña' },
  { label: 'El usuario solicitó actualizar su contraseña', phrase: 'El usuario solicitó actualizar su contraseña' },
  { label: 'El usuario cerro sesión', phrase: 'El usuario cerro sesión' },
  { label: 'El usuario inicio sesión en la PC', phrase: 'El usuario inicio sesión en la PC' },
] as const;

export type Category = (typeof CATEGORIES)[number]['label'];

const phraseOf = new Map<string, string>(CATEGORIES.map((c) => [c.label, c.phrase]));

/** Entries that at least one ticked category matches, in log order. */
export function matchingEntries(entries: readonly ActivityLogEntry[], ticked: ReadonlySet<Category>): ActivityLogEntry[] {
  const phrases = [...ticked].map((label) => phraseOf.get(label)!);
  if (phrases.length === 0) return [];
  return entries.filter((e) => phrases.some((p) => String(e.data).includes(p)));
}

/** What the normal view lists: the matching entries, or every entry when nothing matches. */
export function listedEntries(entries: readonly ActivityLogEntry[], ticked: ReadonlySet<Category>): readonly ActivityLogEntry[] {
  const matching = matchingEntries(entries, ticked);
  return matching.length > 0 ? matching : entries;
}

export type Tone = 'signIn' | 'watched' | 'signOut' | 'other';

/** An entry's colour, by the first rule that holds; "watched" uses this account's user name. */
export function entryTone(data: string, username: string): Tone {
  if (data.startsWith('El usuario inicio')) return 'signIn';
  if (data.startsWith(`El usuario ${username} vio el video`)) return 'watched';
  if (data.startsWith('El usuario cerro')) return 'signOut';
  return 'other';
}

/** Text colour per tone; "watched" is the ordinary text colour (light slate in the print layout). */
export const TONE_CLASS: Record<Tone, string> = {
  signIn: 'text-emerald-500',
  watched: 'text-gray-900 dark:text-slate-300',
  signOut: 'text-yellow-200',
  other: 'text-indigo-500',
};
export const PRINT_TONE_CLASS: Record<Tone, string> = { ...TONE_CLASS, watched: 'text-slate-300' };

// One formatter for every row: building one per entry is what makes long logs slow.
const enGB = new Intl.DateTimeFormat('en-GB', {
  year: 'numeric',
  month: '2-digit',
  day: '2-digit',
  hour: '2-digit',
  minute: '2-digit',
  second: '2-digit',
  hourCycle: 'h23',
});

/** The entry's date in local time, British form: "dd/MM/yyyy, HH:mm:ss". */
export function entryDate(date: string): string {
  const parsed = new Date(date);
  return Number.isNaN(parsed.getTime()) ? 'Invalid Date' : enGB.format(parsed);
}

/** The print view's entries: those whose id, in decimal, is one of the pieces of the ids segment. */
export function entriesToPrint(entries: readonly ActivityLogEntry[], idsSegment: string): ActivityLogEntry[] {
  const wanted = new Set(idsSegment.split(','));
  return entries.filter((e) => wanted.has(String(e.id)));
}

import type { Dispatch, SetStateAction } from 'react';
import type { EpisodeForm } from '../../api/courses';
import { TextFields } from '../TextFields';

export type EpisodeTexts = Pick<EpisodeForm, 'titulo' | 'url' | 'modulo'>;
export const EMPTY_EPISODE_TEXTS: EpisodeTexts = { titulo: '', url: '', modulo: '' };

// On screen "Modulo" comes first; the form's parts keep their own order.
const FIELDS: Array<{ name: keyof EpisodeTexts; label: string }> = [
  { name: 'modulo', label: 'Modulo' },
  { name: 'titulo', label: 'Titulo' },
  { name: 'url', label: 'URL' },
];

export function EpisodeTextFields({ texts, setTexts }: { texts: EpisodeTexts; setTexts: Dispatch<SetStateAction<EpisodeTexts>> }) {
  return <TextFields idPrefix="episodio" fields={FIELDS} texts={texts} setTexts={setTexts} />;
}

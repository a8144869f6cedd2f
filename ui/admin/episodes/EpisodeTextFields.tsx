import type { Dispatch, SetStateAction } from 'react';
import type { EpisodeForm } from '../../api/courses';
import { fieldLabel, textField } from '../looks';

export type EpisodeTexts = Pick<EpisodeForm, 'titulo' | 'url' | 'modulo'>;
export const EMPTY_EPISODE_TEXTS: EpisodeTexts = { titulo: '', url: '', modulo: '' };

// On screen "Modulo" comes first; the form's parts keep their own order.
const FIELDS: Array<{ name: keyof EpisodeTexts; label: string }> = [
  { name: 'modulo', label: 'Modulo' },
  { name: 'titulo', label: 'Titulo' },
  { name: 'url', label: 'URL' },
];

export function EpisodeTextFields({ texts, setTexts }: { texts: EpisodeTexts; setTexts: Dispatch<SetStateAction<EpisodeTexts>> }) {
  return (
    <>
      {FIELDS.map(({ name, label }) => (
        <div key={name}>
          <label htmlFor={`episodio-${name}`} className={fieldLabel}>
            {label}
          </label>
          <input
            id={`episodio-${name}`}
            type="text"
            className={textField}
            placeholder={label}
            value={texts[name]}
            onChange={(e) => setTexts((t) => ({ ...t, [name]: e.target.value }))}
          />
        </div>
      ))}
    </>
  );
}

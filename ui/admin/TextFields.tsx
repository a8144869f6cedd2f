import type { Dispatch, SetStateAction } from 'react';
import { fieldLabel, textField } from './looks';

export interface TextFieldSpec<K extends string> {
  name: K;
  label: string;
}

/** Labelled one-line text inputs over one record of texts, in the order given. */
export function TextFields<K extends string>({
  idPrefix,
  fields,
  texts,
  setTexts,
}: {
  idPrefix: string;
  fields: ReadonlyArray<TextFieldSpec<K>>;
  texts: Record<K, string>;
  setTexts: Dispatch<SetStateAction<Record<K, string>>>;
}) {
  return (
    <>
      {fields.map(({ name, label }) => (
        <div key={name}>
          <label htmlFor={`${idPrefix}-${name}`} className={fieldLabel}>
            {label}
          </label>
          <input
            id={`${idPrefix}-${name}`}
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

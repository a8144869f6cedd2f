import { useState, type KeyboardEvent } from 'react';
import { FontAwesomeIcon } from '@fortawesome/react-fontawesome';
import { faEye, faEyeSlash } from '@fortawesome/free-solid-svg-icons';
import { inputClass, labelClass } from './AccountFormFrame';

export const CAPS_LOCK_HINT = 'Bloq Mayús esta activo';

interface Props {
  label: string;
  name: string;
  value: string;
  onChange: (value: string) => void;
  /** The screen's one Caps Lock flag, shared by its password fields. */
  onCapsLock: (on: boolean) => void;
}

/** A password input with its own show/hide toggle; reports Caps Lock on every key-up. */
export function PasswordField({ label, name, value, onChange, onCapsLock }: Props) {
  const [shown, setShown] = useState(false);
  return (
    <div>
      <label htmlFor={name} className={labelClass}>
        {label}
      </label>
      <div className="relative">
        <input
          type={shown ? 'text' : 'password'}
          name={name}
          id={name}
          required
          placeholder="••••••••"
          className={inputClass}
          value={value}
          onChange={(e) => onChange(e.target.value)}
          onKeyUp={(e: KeyboardEvent<HTMLInputElement>) => onCapsLock(e.getModifierState('CapsLock'))}
        />
        <button
          type="button"
          onClick={() => setShown((s) => !s)}
          className="absolute inset-y-0 right-0 flex items-center px-3 text-gray-500 dark:text-gray-300"
          aria-label={shown ? 'Ocultar contraseña' : 'Mostrar contraseña'}
        >
          <FontAwesomeIcon icon={shown ? faEye : faEyeSlash} />
        </button>
      </div>
    </div>
  );
}

export function CapsLockHint({ on }: { on: boolean }) {
  return on ? <p className="text-sm text-gray-500 dark:text-gray-400">{CAPS_LOCK_HINT}</p> : null;
}

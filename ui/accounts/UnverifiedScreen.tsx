import { useState, type FormEvent } from 'react';
import { AccountFormFrame, inputClass, submitClass } from './AccountFormFrame';
import { EmailCodeScreen } from './EmailCodeScreen';
import { SENT_MAIL_MS } from './RegisterScreen';
import { NavigationBar } from '../frame/navigation/NavigationBar';
import { LoadingSpinner } from '../frame/LoadingSpinner';
import { useWrite } from '../frame/useWrite';
import { requestVerificationEmail, usersKey } from '../api/accounts';

/** A signed-in, unverified user asks for a new code at an address of their choice. */
export function UnverifiedScreen() {
  const [email, setEmail] = useState('');
  const [requested, setRequested] = useState(false);
  const request = useWrite<string>({
    run: requestVerificationEmail,
    invalidates: [usersKey],
    success: (_r, typed) => `Te enviamos un correo electronico a ${typed}`,
    successMs: SENT_MAIL_MS,
    error: 'Hubo un error al mandar la peticion',
    then: () => setRequested(true),
  });
  if (request.isLoading) return <LoadingSpinner />;
  if (requested) return <EmailCodeScreen email={email} />;
  const submit = (e: FormEvent) => {
    e.preventDefault();
    request.mutate(email);
  };
  return (
    <AccountFormFrame bar={<NavigationBar />}>
      <h1 className="text-xl font-bold leading-tight text-gray-900 dark:text-white">
        ¡Aún no has verificado tu dirección de correo electrónico!
      </h1>
      <p className="text-sm text-gray-600 dark:text-gray-300">
        Por favor, proporciona una dirección de correo electrónico válida para completar el proceso de verificación.
      </p>
      <form className="space-y-4" onSubmit={submit}>
        <input type="email" required placeholder="Correo Electrónico" className={inputClass} value={email} onChange={(e) => setEmail(e.target.value)} />
        <button type="submit" className={submitClass}>
          Verificar
        </button>
      </form>
    </AccountFormFrame>
  );
}

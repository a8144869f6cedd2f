import { useState, type FormEvent } from 'react';
import { useNavigate } from 'react-router-dom';
import { AccountFormFrame, inputClass, submitClass } from './AccountFormFrame';
import { LoadingSpinner } from '../frame/LoadingSpinner';
import { useWrite } from '../frame/useWrite';
import { usersKey, verifyEmail } from '../api/accounts';

/** The code step of a verification; the address itself is not shown. */
export function EmailCodeScreen({ email }: { email: string }) {
  const navigate = useNavigate();
  const [code, setCode] = useState('');
  const verify = useWrite<string>({
    run: (typed) => verifyEmail(email, typed),
    invalidates: [usersKey],
    success: 'Email verificado',
    error: 'Los códigos no coinciden',
    then: () => navigate('/login'),
  });
  if (verify.isLoading) return <LoadingSpinner />;
  const submit = (e: FormEvent) => {
    e.preventDefault();
    verify.mutate(code);
  };
  return (
    <AccountFormFrame>
      <form className="space-y-4 md:space-y-6" onSubmit={submit}>
        <input type="text" required placeholder="Código" className={inputClass} value={code} onChange={(e) => setCode(e.target.value)} />
        <button type="submit" className={submitClass}>
          Verificar correo electrónico
        </button>
      </form>
    </AccountFormFrame>
  );
}

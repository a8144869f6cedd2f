import { Link } from 'react-router-dom';
import { FontAwesomeIcon } from '@fortawesome/react-fontawesome';
import { faArrowLeft } from '@fortawesome/free-solid-svg-icons';

/** "HOME" with a left arrow, back to the catalogue. */
export function HomeLink({ className = '' }: { className?: string }) {
  return (
    <Link to="/home" className={`inline-flex items-center gap-2 font-bold text-gray-900 hover:text-brand-light dark:text-white ${className}`}>
      <FontAwesomeIcon icon={faArrowLeft} />
      HOME
    </Link>
  );
}
